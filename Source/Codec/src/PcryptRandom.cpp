/*
 * Fills a buffer with random bytes from the kernel through getrandom, looping because a call may
 * deliver fewer bytes than asked or be interrupted by a signal.
 */
#include <Codec/Pcrypt.h>

#include <sys/random.h>

#include <cerrno>

namespace pcrypt {

bool randomBytes(uint8_t* output, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t got = getrandom(output + done, length - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace pcrypt
