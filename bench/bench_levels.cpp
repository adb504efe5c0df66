// The game's file cipher on a 1 MiB file enciphered in place (load,
// transform, save through a temporary renamed over the file), against a
// plain loop doing the same transform with the same key schedule (digests by
// OpenSSL) between one read() and one write() plus rename().
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "platform/Platform_Paths.h"

namespace {

constexpr size_t kFileBytes = 1 << 20;

// A save area of our own under a temporary home folder, with the 1 MiB file.
struct SaveArea {
    std::string home, file;
    SaveArea()
    {
        char tmpl[] = "/tmp/lxbench.XXXXXX";
        home = mkdtemp(tmpl);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        Paths_Reset();
        Paths_SetGamePath((home + "/data.win").c_str());
        Paths_SetGameName("BenchGame");
        if (chdir(home.c_str()) != 0) std::abort();
        std::vector<uint8_t> bytes(kFileBytes);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
        Cipher_SaveFile("level.zqd", bytes.data(), bytes.size());
        file = home + "/.local/share/BenchGame/level.zqd";
        if (!std::filesystem::exists(file)) std::abort();
    }
    ~SaveArea()
    {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};
SaveArea& Area()
{
    static SaveArea area;
    return area;
}

const std::string kKey = "K-qyGkwWEpFIv#x$)i$eOy5AgfYXs.{@M,eEN5@e)*K|mzB#K^-,q; amber_lantern_417";

void BM_FileCipher_Ours(benchmark::State& state)
{
    Area();
    for (auto _ : state) benchmark::DoNotOptimize(Cipher_TransformFile("level.zqd", "level.zqd", true, kKey));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_FileCipher_Ours)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ the anchor

std::string Hex(const unsigned char* d, unsigned n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned i = 0; i < n; ++i) {
        s += digits[d[i] >> 4];
        s += digits[d[i] & 15];
    }
    return s;
}

std::string Digest(const EVP_MD* md, const void* bytes, size_t n)
{
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(bytes, n, d, &len, md, nullptr);
    return Hex(d, len);
}

// The key texts are ASCII, so each character's UTF-16 unit is the byte and 0.
std::string DigestText(const std::string& t)
{
    std::string units;
    for (char c : t) {
        units += c;
        units += '\0';
    }
    return Digest(EVP_md5(), units.data(), units.size()) + Digest(EVP_sha1(), units.data(), units.size()) +
           Digest(EVP_md5(), t.data(), t.size()) + Digest(EVP_sha1(), t.data(), t.size());
}

int DigitOf(char c) { return static_cast<int>(static_cast<int64_t>(std::fmod(c + 4.0, 23.0) - 6.0) & 15); }

void Schedule(const std::string& text, uint8_t key[144], std::string* second)
{
    const std::string first = DigestText(text);
    *second = DigestText(first);
    const std::string m = first + *second;
    for (int j = 0; j < 144; ++j) key[j] = static_cast<uint8_t>(DigitOf(m[2 * j]) * 16 + DigitOf(m[2 * j + 1]));
}

void PlainLoop(std::vector<uint8_t>& data)
{
    const CipherSetting& s = Cipher_Setting();
    uint8_t key[144];
    std::string second;
    Schedule(kKey, key, &second);
    int pos = 0, bitShift = s.startValue;
    int64_t counter = 1;
    for (uint8_t& b : data) {
        const int k = key[pos];
        b = static_cast<uint8_t>(((b + bitShift + k) % 256) ^ counter ^ k);
        if (++counter > s.rehashPeriod) {
            counter = 1;
            const std::string previous = second;
            Schedule(previous, key, &second);
        }
        bitShift += key[143 - pos] % 2;
        if (bitShift > s.upperBound) bitShift = s.lowerBound;
        if (++pos > 143) pos = 0;
    }
}

void BM_FileCipher_Anchor(benchmark::State& state)
{
    const std::string path = Area().file, temporary = path + ".part";
    std::vector<uint8_t> data(kFileBytes);
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0 || read(fd, data.data(), data.size()) != ssize_t(data.size())) std::abort();
        close(fd);
        PlainLoop(data);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, data.data(), data.size()) != ssize_t(data.size())) std::abort();
        close(fd);
        if (rename(temporary.c_str(), path.c_str()) != 0) std::abort();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_FileCipher_Anchor)->Unit(benchmark::kMillisecond);

}  // namespace
