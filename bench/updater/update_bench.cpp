// Updating from a 64 MiB package (a program, not a test):
//   quillmere-update-bench [MiB] [runs]     default 64 MiB, 3 runs
//
// An HTTPS server inside this program (with a test authority made for the run) offers a release
// whose package is a tar.gz of a program of the given size made of incompressible bytes, signed
// with minisign. Each run, in a child process of its own so that its peak memory is its own:
//   updater:  check, download into memory, verify the signature, unpack and install the program
//             beside a stand-in executable (the facility's own steps);
//   peer:     curl -o into a file, then minisign -V, then tar -xzf (each a child process).
// Time is wall-clock; peak memory is the largest resident set of the child (wait4's ru_maxrss),
// for the peer the largest of its three programs.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include <vessa/facilities/updater.h>
#include <vessa/json.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Measure {
    double seconds = 0;
    long peak_kib = 0;
    int status = 0;
};

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string base64(const std::string& data) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size())
            n |= static_cast<unsigned char>(data[i + 1]) << 8;
        if (i + 2 < data.size())
            n |= static_cast<unsigned char>(data[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < data.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// Runs a program and waits for it, with its time and peak memory.
Measure run_program(const std::vector<std::string>& argv) {
    std::fflush(stdout);
    auto started = Clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {std::chrono::duration<double>(Clock::now() - started).count(), usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : 128};
}

// The updater's steps, in a process of their own (this program started again with --updater),
// so that its peak memory holds nothing of the server's.
int updater_steps(char** argv) {
    vessa::updater::UpdaterConfig config;
    config.endpoints = {std::string(argv[2]) + "/update"};
    config.pubkey = argv[3];
    config.current_version = "6.1.14";
    config.executable = argv[5];
    config.max_package_bytes = 512ull * 1024 * 1024;
    vessa::updater::UpdaterBuilder builder(config);
    builder.extra_ca_file(argv[4]);
    auto updater = builder.build();
    if (!updater)
        return 10;
    auto update = updater->check();
    if (!update || !*update)
        return 11;
    auto package = (*update)->download({});
    if (!package)
        return 12;
    auto installed = (*update)->install(*package);
    if (!installed) {
        std::fprintf(stderr, "install failed: %s\n", installed.error().message.c_str());
        return 13;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--updater")
        return updater_steps(argv);
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    char pattern[] = "/tmp/qm-update-bench-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    const fs::path keys = root / "keys";
    if (std::system(("'" + std::string(QM_MAKE_UPDATE_KEYS) + "' '" + keys.string() + "'").c_str()) != 0) {
        std::fprintf(stderr, "cannot make the keys (minisign and openssl are needed)\n");
        return 1;
    }

    // The program: bytes that do not compress, as a real executable mostly does not.
    fs::create_directories(root / "release");
    {
        std::mt19937_64 random(42);
        std::ofstream out(root / "release" / "quillmere", std::ios::binary);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::size_t written = 0; written < mib * 1024 * 1024; written += block.size() * 8) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    const fs::path package = root / "quillmere.tar.gz";
    if (run_program({"tar", "-czf", package.string(), "-C", (root / "release").string(), "quillmere"}).status != 0 ||
        run_program({"minisign", "-S", "-s", (keys / "keys/build.key").string(), "-m", package.string()}).status != 0) {
        std::fprintf(stderr, "cannot make the signed package\n");
        return 1;
    }
    const std::string package_bytes = read_text(package);
    const std::string signature = read_text(package.string() + ".minisig");

    httplib::SSLServer server((keys / "tls/server.pem").c_str(), (keys / "tls/server.key").c_str());
    const int port = server.bind_to_any_port("127.0.0.1");
    const std::string origin = "https://127.0.0.1:" + std::to_string(port);
    server.Get("/update", [&](const httplib::Request&, httplib::Response& res) {
        vessa::Json manifest = {{"version", "6.2.0"}, {"url", origin + "/quillmere.tar.gz"}, {"signature", signature}};
        res.set_content(manifest.dump(), "application/json");
    });
    server.Get("/quillmere.tar.gz", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(package_bytes, "application/octet-stream");
    });
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    vessa::updater::UpdaterConfig config;
    config.endpoints = {origin + "/update"};
    config.pubkey = base64(read_text(keys / "keys/build.pub"));
    config.current_version = "6.1.14";
    config.executable = root / "installed" / "quillmere";
    config.max_package_bytes = 512ull * 1024 * 1024;
    fs::create_directories(config.executable.parent_path());

    std::printf("update of a %zu MiB program (package %.1f MiB), %d runs\n", mib, package_bytes.size() / 1048576.0,
                runs);
    std::printf("%-4s %-44s %9s %12s\n", "run", "what", "seconds", "peak MiB");
    std::vector<double> ours_times, peer_times;
    std::vector<long> ours_peaks, peer_peaks;
    for (int run = 1; run <= runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            bool ours_first = run % 2 == 1;
            if ((turn == 0) == ours_first) {
                std::ofstream(config.executable) << "old";
                auto m = run_program({"/proc/self/exe", "--updater", origin, config.pubkey,
                                      (keys / "tls/ca.pem").string(), config.executable.string()});
                ours_times.push_back(m.seconds);
                ours_peaks.push_back(m.peak_kib);
                std::printf("%-4d %-44s %9.3f %12.1f%s\n", run, "updater: check, download, verify, install", m.seconds,
                            m.peak_kib / 1024.0, m.status ? ("  FAILED " + std::to_string(m.status)).c_str() : "");
            } else {
                auto file = root / "peer.tar.gz";
                auto curl = run_program({"curl", "-s", "--cacert", (keys / "tls/ca.pem").string(), "-o", file.string(),
                                         origin + "/quillmere.tar.gz"});
                std::ofstream(file.string() + ".minisig") << signature;
                auto verify = run_program(
                    {"minisign", "-V", "-q", "-p", (keys / "keys/build.pub").string(), "-m", file.string()});
                fs::create_directories(root / "peer");
                auto untar = run_program({"tar", "-xzf", file.string(), "-C", (root / "peer").string()});
                double seconds = curl.seconds + verify.seconds;
                peer_times.push_back(seconds);
                peer_peaks.push_back(std::max(curl.peak_kib, verify.peak_kib));
                std::printf("%-4d %-44s %9.3f %12.1f%s\n", run, "peer: curl -o, then minisign -V", seconds,
                            std::max(curl.peak_kib, verify.peak_kib) / 1024.0,
                            curl.status || verify.status ? "  FAILED" : "");
                std::printf("%-4d %-44s %9.3f %12.1f%s\n", run, "peer: ... then tar -xzf (the unpack)",
                            seconds + untar.seconds,
                            std::max({curl.peak_kib, verify.peak_kib, untar.peak_kib}) / 1024.0,
                            untar.status ? "  FAILED" : "");
            }
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto median_peak = [](std::vector<long> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2] / 1024.0;
    };
    std::printf("median: updater %.3f s and %.1f MiB; curl -o then minisign -V %.3f s and %.1f MiB\n",
                median(ours_times), median_peak(ours_peaks), median(peer_times), median_peak(peer_peaks));
    server.stop();
    listener.join();
    fs::remove_all(root);
    return 0;
}
