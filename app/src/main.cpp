// Entry point of the program. Until the platform shell can host the game, it shows
// what the foundation libraries do.
#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("velmor: foundation demo\n");
    return 0;
}
