// glamora-content-server --root DIR --port N [--host H] [--fault none|disconnect-midway|http-500|slow|stall]
//                        [--seed N]
// Serves the content folder until interrupted. Port 0 picks a free one; the first line printed names the address.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "ContentServer.h"
#include "app/lib/HelpFormatter.h"

// Parses the options, turns the fault name into a Fault, starts one ContentServer and then holds
// the main thread until SIGINT or SIGTERM arrives. Requests are served on the background thread
// that start() launches, so main only decides how long the server lives. It returns 2 for an
// unknown fault name, 1 when start() fails and 0 after a requested stop.
int main(int argc, char** argv) {
    CLI::App app{"Glamora's local content server: serves a content folder over HTTP", "glamora-content-server"};
    app.formatter(std::make_shared<glamora::HelpFormatter>());
    std::string root, host = "127.0.0.1", faultName = "none";
    int port = 0;
    app.add_option("--root", root, "Folder to serve (required)")->required()->type_name("DIR");
    app.add_option("--port", port, "Port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535).description(""))
        ->type_name("PORT");
    app.add_option("--host", host, "Address to listen on (loopback unless told otherwise)")->type_name("ADDRESS");
    std::uint64_t seed = 1;
    app.add_option("--fault", faultName,
                   "none, disconnect-midway (cut at a random byte), http-500, slow (20 pieces of at least 16 KiB, 100 ms "
                   "apart) or stall (up to a random byte, then 2 s of nothing, then cut)")
        ->type_name("FAULT");
    app.add_option("--seed", seed, "Seed of the random cut points")->type_name("N");
    app.set_version_flag("--version", std::string("glamora-content-server ") + GLAMORA_VERSION,
                         "Print the server's version and exit");
    // The macro returns from main by itself for --help, --version and bad arguments, so nothing
    // below runs then.
    CLI11_PARSE(app, argc, argv);

    auto fault = glamora::ContentServer::parseFault(faultName);
    if (!fault) {
        std::cerr << "unknown fault \"" << faultName << "\"\n";
        return 2;
    }
    // Block the stop signals before any thread starts, then wait for one here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit this mask, so a signal stays pending for sigwait; unblocked, its default
    // action would end the process before stop() runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    glamora::ContentServer server({root, host, port, *fault, seed});
    std::string error;
    if (!server.start(error)) {
        std::cerr << "glamora-content-server: " << error << "\n";
        return 1;
    }
    // Printed only after start(), because port 0 has no real number until then; endl flushes it to
    // a waiting reader.
    std::cout << "listening on " << server.url() << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
