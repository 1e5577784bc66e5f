/*
 * Runs the ProcStat readers over the same arbitrary bytes and drops their results, so an input
 * fails only by crashing or tripping a sanitizer.
 */
#include "services/ProcStat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Borrows the fuzzer's buffer without a copy; no NUL ends it, so the length is the only bound.
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ProcStat::cpuTicks(text);
    (void)ProcStat::processorCount(text);
    (void)ProcStat::firstNumber(text);
    (void)ProcStat::memory(text);
    (void)ProcStat::processTimes(text);
    (void)ProcStat::cpuinfoValue(text, "model name");
    (void)ProcStat::osReleaseValue(text, "PRETTY_NAME");
    return 0;
}
