/*
 * Evaluates exponential, sampled and stitching functions on doubles. Setters store the parameters
 * and clear their bits in missing_, and evaluate refuses to run until isUsable agrees. A sampled
 * function needs its range, sizes and bits per sample before its samples, because they decide how
 * the bytes are read. Stitching picks one of its functions by the input and hands the work to it.
 */
#include <CSConvert/Function.h>

#include <algorithm>
#include <cmath>

namespace CSConvertNS {

namespace {

// An odd last value is ignored: 5 values make 2 pairs. A refusal leaves pairs and n as they were.
bool takePairs(const double* values, int count, double (&pairs)[kMaxFunctionPairs][2], int& n)
{
    if (!values || count < 2 || count / 2 > kMaxFunctionPairs)
        return false;
    n = count / 2;
    for (int i = 0; i < n; ++i) {
        pairs[i][0] = values[2 * i];
        pairs[i][1] = values[2 * i + 1];
    }
    return true;
}

double clampTo(double x, const double (&pair)[2])
{
    // NaN is taken as the minimum, so that no later step sees it.
    if (!(x >= pair[0]))
        return pair[0];
    return x > pair[1] ? pair[1] : x;
}

} // namespace

// The number of pairs becomes the number of inputs, m_; setRange sets the number of outputs, n_,
// in the same way.
bool Function::setDomain(const double* values, int count)
{
    if (!takePairs(values, count, domain_, m_))
        return false;
    hasDomain_ = true;
    missing_ &= ~kNeedDomain;
    return true;
}

bool Function::setRange(const double* values, int count)
{
    if (!takePairs(values, count, range_, n_))
        return false;
    hasRange_ = true;
    missing_ &= ~kNeedRange;
    return true;
}

// Exponential.

ExponentialFunction::ExponentialFunction()
    : Function(kNeedDomain | kNeedExponent)
{
    n_ = 1;
    std::fill(std::begin(c1_), std::end(c1_), 1.0);
}

std::unique_ptr<ExponentialFunction> ExponentialFunction::makeEmpty() const
{
    return std::make_unique<ExponentialFunction>();
}

bool ExponentialFunction::setC0(const double* values, int count)
{
    if (count < 0 || count > kMaxFunctionPairs || (count > 0 && !values))
        return false;
    // evaluate reads n_ entries of both c0_ and c1_, so the two arrays need the same length.
    n_ = count == 0 ? 1 : count;
    std::copy(values, values + count, c0_);
    return true;
}

bool ExponentialFunction::setC1(const double* values, int count)
{
    if (count < 0 || count > kMaxFunctionPairs || (count > 0 && !values))
        return false;
    n_ = count == 0 ? 1 : count;
    std::copy(values, values + count, c1_);
    return true;
}

void ExponentialFunction::setExponent(double n)
{
    exponent_ = n;
    missing_ &= ~kNeedExponent;
}

// Uses the first input only. With C0 0.2, C1 1 and exponent 2, the input 0.5 gives 0.2 + 0.25 *
// 0.8 = 0.4.
bool ExponentialFunction::evaluate(const double* inputs, double* outputs)
{
    if (!isUsable())
        return false;
    const double x = clampTo(inputs[0], domain_[0]);
    const double p = std::pow(x, exponent_);
    for (int i = 0; i < n_; ++i) {
        double v = c0_[i] + p * (c1_[i] - c0_[i]);
        if (hasRange_ && i < kMaxFunctionPairs)
            v = clampTo(v, range_[i]);
        outputs[i] = v;
    }
    return true;
}

// Sampled.

SampledFunction::SampledFunction()
    : Function(kNeedDomain | kNeedRange | kNeedSize | kNeedBitsPerSample)
{
}

std::unique_ptr<SampledFunction> SampledFunction::makeEmpty() const
{
    return std::make_unique<SampledFunction>();
}

bool SampledFunction::setSizes(const int32_t* sizes, int count)
{
    if (!sizes || count < 1 || count > kMaxFunctionPairs)
        return false;
    uint64_t product = 1;
    for (int i = 0; i < count; ++i) {
        if (sizes[i] < 1)
            return false;
        // The limit is tested after each factor, so the product stops growing as soon as it passes
        // it.
        product *= static_cast<uint64_t>(sizes[i]);
        if (product > kMaxSampleValues)
            return false;
    }
    std::copy(sizes, sizes + count, sizes_);
    sizeCount_ = count;
    missing_ &= ~kNeedSize;
    return true;
}

bool SampledFunction::setBitsPerSample(int bits)
{
    switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 12:
    case 16:
    case 24:
    case 32:
        bits_ = bits;
        missing_ &= ~kNeedBitsPerSample;
        return true;
    default:
        return false;
    }
}

// Samples are packed without gaps, high bits first, and stored as fractions of the largest code.
// At 12 bits the bytes 0x12 0x34 0x56 hold 0x123 and 0x456, each divided by 4095.
bool SampledFunction::setSamples(size_t length, const uint8_t* bytes)
{
    if (sizeCount_ == 0 || bits_ == 0 || n_ < 1 || (length > 0 && !bytes))
        return false;
    uint64_t count = static_cast<uint64_t>(n_);
    for (int i = 0; i < sizeCount_; ++i)
        count *= static_cast<uint64_t>(sizes_[i]);
    // Adding 7 rounds up to whole bytes: three 12-bit samples are 36 bits and need 5 bytes.
    if (count > kMaxSampleValues || (count * static_cast<uint64_t>(bits_) + 7) / 8 > length)
        return false;
    samples_.resize(count);
    const double scale
        = bits_ == 32 ? 4294967295.0 : static_cast<double>((uint64_t(1) << bits_) - 1);
    size_t bit = 0;
    for (uint64_t k = 0; k < count; ++k) {
        uint64_t v = 0;
        // With these widths each sample starts on a byte boundary, so whole bytes can be joined;
        // the others are gathered bit by bit.
        if (bits_ % 8 == 0) {
            const size_t at = bit / 8;
            for (int b = 0; b < bits_ / 8; ++b)
                v = v << 8 | bytes[at + static_cast<size_t>(b)];
        } else {
            for (int b = 0; b < bits_; ++b) {
                const size_t at = bit + static_cast<size_t>(b);
                v = v << 1 | ((bytes[at / 8] >> (7 - at % 8)) & 1u);
            }
        }
        bit += static_cast<size_t>(bits_);
        samples_[k] = static_cast<double>(v) / scale;
    }
    hasSamples_ = true;
    return true;
}

// Interpolates linearly in each input between the neighbouring samples, for every output
// separately.
bool SampledFunction::evaluate(const double* inputs, double* outputs)
{
    if (!isUsable() || !hasSamples_ || sizeCount_ < m_ || m_ < 1)
        return false;
    // The table must still fit the shape: a range or sizes set after the
    // samples would index beyond it.
    uint64_t count = static_cast<uint64_t>(n_);
    for (int i = 0; i < sizeCount_; ++i)
        count *= static_cast<uint64_t>(sizes_[i]);
    if (count != samples_.size())
        return false;
    int e0[kMaxFunctionPairs], e1[kMaxFunctionPairs];
    double f[kMaxFunctionPairs];
    for (int i = 0; i < m_; ++i) {
        const double high = sizes_[i] - 1;
        double e = (inputs[i] - domain_[i][0]) / (domain_[i][1] - domain_[i][0]) * high;
        // An empty domain gives NaN, taken as the first sample.
        if (!(e >= 0))
            e = 0;
        if (e > high)
            e = high;
        // An input of 0.6 on the domain 0 to 1 with 5 samples gives e = 2.4: neighbours 2 and 3,
        // fraction 0.4. On a whole e both neighbours are the same sample.
        e0[i] = static_cast<int>(std::floor(e));
        e1[i] = static_cast<int>(std::ceil(e));
        f[i] = e - e0[i];
    }
    double s[1 << kMaxFunctionPairs];
    const int corners = 1 << m_;
    for (int j = 0; j < n_; ++j) {
        for (int c = 0; c < corners; ++c) {
            size_t index = 0;
            // Bit d of c picks the lower or upper neighbour in input d. Going from the last input
            // down makes the first vary fastest: sizes 4 and 3 with position 1, 2 give 2 * 4 + 1 =
            // 9.
            for (int d = m_ - 1; d >= 0; --d) {
                const int e = (c >> d) & 1 ? e1[d] : e0[d];
                index = index * static_cast<size_t>(sizes_[d]) + static_cast<size_t>(e);
            }
            s[c] = samples_[index * static_cast<size_t>(n_) + static_cast<size_t>(j)];
        }
        // Each pass merges the corners that differ only in input d and halves their number, until
        // s[0] is the result. Working in place is possible because s[k] is written after 2 * k and
        // 2 * k + 1 are read.
        for (int d = 0, count = corners; d < m_; ++d, count /= 2) {
            for (int k = 0; k < count / 2; ++k)
                s[k] = s[2 * k] * (1 - f[d]) + s[2 * k + 1] * f[d];
        }
        // Maps the fraction onto the range: 0.75 on -1 to 1 gives 0.5.
        const double v = range_[j][0] + s[0] * (range_[j][1] - range_[j][0]);
        outputs[j] = clampTo(v, range_[j]);
    }
    return true;
}

// Stitching.

StitchingFunction::StitchingFunction()
    : Function(kNeedDomain | kNeedFunctions | kNeedBounds | kNeedEncode)
{
}

void StitchingFunction::addFunction(std::unique_ptr<Function> function)
{
    functions_.push_back(std::move(function));
    missing_ &= ~kNeedFunctions;
}

bool StitchingFunction::evaluate(const double* inputs, double* outputs)
{
    const size_t k = functions_.size();
    // k functions need k + 1 bounds, both outer ends included, and an encode pair each.
    if (!isUsable() || k == 0 || bounds_.size() != k + 1 || encode_.size() != 2 * k)
        return false;
    const double x = clampTo(inputs[0], domain_[0]);
    size_t i = 0;
    // An input equal to an inner bound belongs to the part above it, and the last part takes all
    // the rest. With bounds 0, 0.5, 1 and encode 0 1 1 0, the input 0.75 falls in the second part,
    // t is 0.5 and its function gets 0.5.
    while (i + 1 < k && !(x < bounds_[i + 1]))
        ++i;
    const double width = bounds_[i + 1] - bounds_[i];
    // Equal neighbouring bounds: the part's encode start.
    const double t = width != 0 ? (x - bounds_[i]) / width : 0;
    const double in = encode_[2 * i] + t * (encode_[2 * i + 1] - encode_[2 * i]);
    return functions_[i]->evaluate(&in, outputs);
}

} // namespace CSConvertNS
