// Entry point of the program: the program's application reads the command line, chooses how the
// program runs (the game from its start, a race, a replay, a two-player session) and runs it
// (ProgramApplication::Main, ProgramMain.cpp).

#include "ProgramApplication.h"

int main(int argc, char** argv)
{
    return Korv::VELMOR::ProgramApplication::Main(argc, argv);
}
