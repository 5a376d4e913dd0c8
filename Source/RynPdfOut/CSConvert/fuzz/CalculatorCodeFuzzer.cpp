// The first bytes choose the inputs and the counts of inputs and outputs;
// the rest is calculator code, compiled and evaluated on those inputs.

#include <CSConvert/Function.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int inputs = data[0] % 4 + 1;
    const int outputs = data[1] % 4 + 1;
    const uint8_t seed = data[2];
    data += 3;
    size -= 3;
    CSConvertNS::PostScriptFunction f;
    double domain[8], range[8];
    for (int i = 0; i < 4; ++i) {
        domain[2 * i] = -1;
        domain[2 * i + 1] = 2;
        range[2 * i] = -1000;
        range[2 * i + 1] = 1000;
    }
    f.setDomain(domain, 2 * inputs);
    f.setRange(range, 2 * outputs);
    if (!f.parseProgram(size, data))
        return 0;
    double in[4], out[4];
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < inputs; ++i)
            in[i] = ((seed >> (i + round)) & 7) / 4.0 - 0.5;
        f.evaluate(in, out);
    }
    return 0;
}
