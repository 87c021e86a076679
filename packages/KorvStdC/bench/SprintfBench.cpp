// The printf engine against the C library's snprintf on the same formats: a mixed set of
// the conversions the system prints (log lines, ini values, integers, floats), and each kind
// on its own.

#include <KorvStdC/Sprintf.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using FormatFunction = int (*)(char*, size_t, const char*, ...);

// Times two printf-style functions on identical calls, so that each Korv benchmark has a C library
// twin to compare with. The sets take the function as a parameter, and Run repeats a chosen set on
// one stack buffer. Each basic set makes five calls and Mixed makes all fifteen, so times compare
// within a pair rather than between sets.
void Integers(FormatFunction format, char* buffer, size_t n)
{
    format(buffer, n, "%d", 123456);
    format(buffer, n, "%s=%d", "width", -42);
    format(buffer, n, "%-10s|%5u|%#x", "name", 7u, 0xBEEFu);
    // The value lies below the 32-bit minimum of -2147483648, so this takes the 64-bit path.
    format(buffer, n, "%lld", -9000000000LL);
    format(buffer, n, "%08X", 0xC0FFEEu);
}

void Floats(FormatFunction format, char* buffer, size_t n)
{
    format(buffer, n, "%08.3f", 3.14159);
    // The decimal exponent is -4, the smallest for which %g keeps fixed notation: 0.000123456.
    format(buffer, n, "%g", 0.000123456);
    format(buffer, n, "%.2e", 6.02e23);
    format(buffer, n, "%5.1f%%", 99.5);
    format(buffer, n, "%f", -1234.5678);
}

void Strings(FormatFunction format, char* buffer, size_t n)
{
    format(buffer, n, "[%s] %s(%d): %s\n", "Trace", "Sprintf.cpp", 321,
           "message text of a log line");
    format(buffer, n, "%s", "plain text without conversions");
    // Covers left padding to 12 columns and a precision that cuts "value" to "valu".
    format(buffer, n, "%-12s%c%.4s", "key", '=', "value");
    format(buffer, n, "no conversions at all in this one");
    format(buffer, n, "%s/%s.%s", "published", "layoutdata", "xml");
}

void Mixed(FormatFunction format, char* buffer, size_t n)
{
    Integers(format, buffer, n);
    Floats(format, buffer, n);
    Strings(format, buffer, n);
}

// The set is a template argument, so each one gets its own loop, while the function under test
// arrives at run time.
template <void (*Set)(FormatFunction, char*, size_t)>
void Run(benchmark::State& state, FormatFunction format)
{
    char buffer[256];
    for (auto _ : state)
    {
        Set(format, buffer, sizeof buffer);
        // Marks the buffer as used and memory as touched, so the compiler cannot drop the
        // formatting whose results nobody reads.
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
}

void BM_MixedKorv(benchmark::State& s) { Run<Mixed>(s, Korv::StdC::Snprintf); }
void BM_MixedC(benchmark::State& s) { Run<Mixed>(s, std::snprintf); }
void BM_IntegersKorv(benchmark::State& s) { Run<Integers>(s, Korv::StdC::Snprintf); }
void BM_IntegersC(benchmark::State& s) { Run<Integers>(s, std::snprintf); }
void BM_FloatsKorv(benchmark::State& s) { Run<Floats>(s, Korv::StdC::Snprintf); }
void BM_FloatsC(benchmark::State& s) { Run<Floats>(s, std::snprintf); }
void BM_StringsKorv(benchmark::State& s) { Run<Strings>(s, Korv::StdC::Snprintf); }
void BM_StringsC(benchmark::State& s) { Run<Strings>(s, std::snprintf); }

} // namespace

BENCHMARK(BM_MixedKorv);
BENCHMARK(BM_MixedC);
BENCHMARK(BM_IntegersKorv);
BENCHMARK(BM_IntegersC);
BENCHMARK(BM_FloatsKorv);
BENCHMARK(BM_FloatsC);
BENCHMARK(BM_StringsKorv);
BENCHMARK(BM_StringsC);

BENCHMARK_MAIN();
