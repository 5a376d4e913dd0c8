// The security handler's costs: authenticate at revision 6 (the hardened
// hash, run several times per call), and AES-CBC and RC4 throughput of the
// codec library's operations beside nettle called directly on the same
// data, in MB/s of CPU time (best of several runs). Run by hand on a
// release build:
//   CryptoBench [megabytes] [repetitions]

#include <Codec/Pcrypt.h>
#include <Codec/PcryptSecurity.h>

#include <nettle/aes.h>
#include <nettle/arcfour.h>
#include <nettle/cbc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Reads the CPU clock of the calling thread: time spent waiting or preempted is left out, and so
// is work done on other threads. Only differences between two readings mean anything.
double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Best times of two contenders over several alternating runs.
void best(int repetitions, const std::function<void()>& a, const std::function<void()>& b, double& bestA,
          double& bestB)
{
    // The start value is larger than any real time, so the first repetition replaces it.
    bestA = bestB = 1e30;
    // Running the two in turn spreads a slow change of the machine's speed, such as a clock rate
    // drop, over both instead of over one.
    for (int i = 0; i < repetitions; ++i) {
        const double start = cpuSeconds();
        a();
        const double middle = cpuSeconds();
        b();
        const double end = cpuSeconds();
        bestA = std::min(bestA, middle - start);
        bestB = std::min(bestB, end - middle);
    }
}

// Builds the encryption record of a file protected by the two passwords, and ends the program when
// set-up fails, so callers need not check the result.
pcrypt::PDFEncryptionTD revision6File(const char* user, const char* owner)
{
    pcrypt::PDFEncryptionTD record;
    record.R = 6;
    record.V = 5;
    record.Length = 256;
    record.cryptMethod = 3;
    record.ID = "0123456789abcdef";
    pcrypt::PDFPasswordTD passwords;
    passwords.userPassword = user;
    passwords.ownerPassword = owner;
    std::string error;
    if (!pcrypt::setUpEncryption(record, passwords, &error)) {
        std::fprintf(stderr, "set-up failed: %s\n", error.c_str());
        std::exit(1);
    }
    // The copies given to authenticate start without a file key, so the timed calls cannot find
    // one left over from set-up.
    record.fileKey.clear();
    return record;
}

void benchAuthenticate(int repetitions)
{
    const pcrypt::PDFEncryptionTD file = revision6File("user", "owner");
    // A second record is needed because the empty user password is part of the set-up and not of
    // the call being timed.
    const pcrypt::PDFEncryptionTD empty = revision6File("", "owner");
    struct Case {
        const char* name;
        // Points at one of the two records above, which outlive the table.
        const pcrypt::PDFEncryptionTD* file;
        const char* password;
    } cases[] = {
        {"user password", &file, "user"},
        {"owner password", &file, "owner"},
        {"wrong password", &file, "wrong"},
        {"owner, empty user password", &empty, "owner"},
    };
    // A 32-byte key and a 48-byte user string, of fixed content so that each run of the program
    // hashes the same sequence.
    std::string k0(32, 'k');
    std::string u(48, 'u');
    double hash = 1e30;
    // Each result becomes the next key, so the inputs vary. The amount of work in this hash
    // depends on its data, and the minimum kept is therefore that of the cheapest input seen. The
    // default of 5 repetitions gives 20 hashes.
    for (int i = 0; i < repetitions * 4; ++i) {
        const double start = cpuSeconds();
        const std::string h = pcrypt::computeHashR6("a password", k0, u, false);
        hash = std::min(hash, cpuSeconds() - start);
        k0 = h;
    }
    std::printf("revision 6 hardened hash: %.2f ms\n", hash * 1e3);
    for (const Case& c : cases) {
        double t = 1e30;
        int32_t result = 0;
        for (int i = 0; i < repetitions; ++i) {
            // A fresh copy for each call, made before the clock starts, so that nothing a call
            // writes to the record can help the next one and the copying is not timed.
            pcrypt::PDFEncryptionTD record = *c.file;
            const double start = cpuSeconds();
            result = pcrypt::authenticate(record, c.password);
            t = std::min(t, cpuSeconds() - start);
        }
        // The last figure divides the call's best time by the best single hash: 6 ms against 2 ms
        // prints about 3.0 hashes.
        std::printf("authenticate, revision 6, %-28s %.2f ms (result %d, about %.1f hashes)\n", c.name, t * 1e3,
                    result, t / hash);
    }
}

// Any key size other than kAesKey128 is treated as 256 bits on the nettle side. The data length
// must be a multiple of 16, as nettle's CBC functions take whole blocks only; main's whole
// megabytes satisfy that.
void benchAes(const std::vector<uint8_t>& data, int repetitions, int keySize)
{
    // A megabyte is 1048576 bytes here, so the default data counts as exactly 64.
    const double mb = double(data.size()) / (1 << 20);
    std::vector<uint8_t> ours(data.size()), theirs(data.size());
    // The key array always has 32 bytes; nettle's AES-128 set-up reads just the first 16 of them.
    uint8_t key[32], iv[16];
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<uint8_t>(i * 13);
    for (int i = 0; i < 16; ++i)
        iv[i] = static_cast<uint8_t>(i);
    const int bits = keySize == pcrypt::kAesKey128 ? 128 : 256;
    const auto length = static_cast<int32_t>(data.size());

    pcrypt::AesContext enc, dec;
    pcrypt::aesSetKey(enc, pcrypt::kAesCbc, pcrypt::kAesEncrypt, key, keySize, iv);
    pcrypt::aesSetKey(dec, pcrypt::kAesCbc, pcrypt::kAesDecrypt, key, keySize, iv);
    aes128_ctx e128, d128;
    aes256_ctx e256, d256;
    // Key schedules are made before timing for both libraries, so the rates cover the block work
    // alone. Encryption and decryption need separate schedules.
    aes128_set_encrypt_key(&e128, key);
    aes128_set_decrypt_key(&d128, key);
    aes256_set_encrypt_key(&e256, key);
    aes256_set_decrypt_key(&d256, key);
    // nettle's own functions behind the cipher-function type that its CBC
    // mode takes.
    nettle_cipher_func* enc128 = [](const void* c, size_t l, uint8_t* d, const uint8_t* s) {
        aes128_encrypt(static_cast<const aes128_ctx*>(c), l, d, s);
    };
    nettle_cipher_func* dec128 = [](const void* c, size_t l, uint8_t* d, const uint8_t* s) {
        aes128_decrypt(static_cast<const aes128_ctx*>(c), l, d, s);
    };
    nettle_cipher_func* enc256 = [](const void* c, size_t l, uint8_t* d, const uint8_t* s) {
        aes256_encrypt(static_cast<const aes256_ctx*>(c), l, d, s);
    };
    nettle_cipher_func* dec256 = [](const void* c, size_t l, uint8_t* d, const uint8_t* s) {
        aes256_decrypt(static_cast<const aes256_ctx*>(c), l, d, s);
    };
    auto nettleCbc = [&](bool encrypt, const uint8_t* in, uint8_t* out) {
        // nettle writes the last ciphertext block back into the chaining value. Working on a copy
        // keeps iv unchanged, so each repetition starts from the same state.
        uint8_t chain[16];
        std::memcpy(chain, iv, 16);
        const void* context = bits == 128 ? encrypt ? static_cast<const void*>(&e128) : &d128
                              : encrypt   ? static_cast<const void*>(&e256)
                                          : &d256;
        // Must choose by the same two conditions as the context above, because the function casts
        // the untyped pointer back to its own context type.
        nettle_cipher_func* f = bits == 128 ? (encrypt ? enc128 : dec128) : (encrypt ? enc256 : dec256);
        if (encrypt)
            cbc_encrypt(context, f, 16, chain, data.size(), out, in);
        else
            cbc_decrypt(context, f, 16, chain, data.size(), out, in);
    };

    double a, b;
    // aesEncryptBlocks is given its length in bits, hence the factor 8: 64 MB is 536870912 bits.
    // aesEncryptPadded below gets the same length in bytes.
    best(
        repetitions, [&] { pcrypt::aesEncryptBlocks(enc, data.data(), length * 8, ours.data()); },
        [&] { nettleCbc(true, data.data(), theirs.data()); }, a, b);
    if (ours != theirs)
        std::fprintf(stderr, "warning: AES-%d encryptions differ\n", bits);
    std::printf("AES-%d-CBC encrypt: ours %.0f MB/s, nettle %.0f MB/s\n", bits, mb / a, mb / b);

    // Both buffers have room for one block more than the data, for the padding.
    std::vector<uint8_t> padded(data.size() + 16), plain(data.size() + 16);
    // Untimed preparation: n is the padded length in bytes, which the decryption below needs as
    // its input length.
    const int32_t n = pcrypt::aesEncryptPadded(enc, data.data(), length, padded.data());
    // The inputs differ: ours decrypts the padded text, while nettle decrypts the unpadded result
    // of the encryption above and writes over its own earlier ciphertext.
    best(
        repetitions, [&] { pcrypt::aesDecryptPadded(dec, padded.data(), n, plain.data()); },
        [&] { nettleCbc(false, ours.data(), theirs.data()); }, a, b);
    // Only the first data.size() bytes of plain are compared because that buffer is one block
    // longer; theirs has the size of the data and is compared whole.
    if (std::memcmp(plain.data(), data.data(), data.size()) != 0 || theirs != data)
        std::fprintf(stderr, "warning: AES-%d decryptions differ\n", bits);
    std::printf("AES-%d-CBC decrypt: ours (padded) %.0f MB/s, nettle %.0f MB/s\n", bits, mb / a, mb / b);
}

void benchRc4(const std::vector<uint8_t>& data, int repetitions)
{
    const double mb = double(data.size()) / (1 << 20);
    // RC4 works in place, so each side needs its own copy. Both get the same number of passes,
    // which keeps the two buffers comparable at the end.
    std::vector<uint8_t> ours = data, theirs = data;
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const pcrypt::PDFEncryptionRC4 rc4;
    double a, b;
    best(
        repetitions, [&] { rc4.rc4Buffer(ours.data(), ours.size(), key, sizeof key); },
        [&] {
            // The key set-up stays inside the timed part, since rc4Buffer also takes the raw key
            // on each call.
            arcfour_ctx context;
            arcfour_set_key(&context, sizeof key, key);
            arcfour_crypt(&context, theirs.size(), theirs.data(), theirs.data());
        },
        a, b);
    if (ours != theirs)
        std::fprintf(stderr, "warning: RC4 outputs differ\n");
    std::printf("RC4 (128-bit key): ours %.0f MB/s, nettle %.0f MB/s\n", mb / a, mb / b);
}

} // namespace

int main(int argc, char** argv)
{
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    // The shift makes the size a multiple of 1048576 and so of the AES block size.
    std::vector<uint8_t> data(megabytes << 20);
    uint32_t seed = 7;
    for (uint8_t& byte : data) {
        // A linear congruential generator modulo 2^32 with a fixed seed, so each run gets the same
        // bytes. The top byte is used because the low bits of such a generator repeat quickly. The
        // first step gives 1025555898, whose top byte is 61.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    benchAuthenticate(repetitions);
    benchAes(data, repetitions, pcrypt::kAesKey128);
    benchAes(data, repetitions, pcrypt::kAesKey256);
    benchRc4(data, repetitions);
    return 0;
}
