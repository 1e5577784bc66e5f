/*
 * Times single and parallel GETs through Net against a small HTTP server living in the same
 * process. One thread accepts connections and starts another for each, which answers until the
 * client closes or the stop flag is set. Both benchmarks share one responder, fetched before their
 * timed loops, so its start-up is not measured.
 */
#include "services/Net.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// A loopback responder for the benchmark: every request on a kept-alive connection gets the
// same small answer. It never reaches beyond 127.0.0.1.
class LoopbackResponder {
public:
    LoopbackResponder()
    {
        // Set here because both benchmarks get their address from this object, so the variable is
        // in place before their first Net call.
        qputenv("VANTOBEL_LOOPBACK_ONLY", "1");
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero, so the kernel picks a free one; getsockname below reads back
        // which.
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 128);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackResponder()
    {
        // The acceptor is joined first because it alone adds to m_connections; walking the vector
        // earlier would race with it. The listener is closed once no thread polls it.
        m_stopping = true;
        shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        for (auto& t : m_connections)
            t.join();
        close(m_listener);
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }

private:
    void acceptLoop()
    {
        while (!m_stopping) {
            pollfd p{m_listener, POLLIN, 0};
            // Waiting at most 50 ms at a time lets the loop notice m_stopping even when nobody
            // connects.
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            m_connections.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client) const
    {
        // Content-Length must equal the body, here 11 bytes; otherwise the client would misjudge
        // where the next reply on the kept connection starts.
        static const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n"
            "{\"ok\":true}";
        std::string pending;
        char buffer[4096];
        while (!m_stopping) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, std::size_t(n));
            std::size_t end;
            // A read may end inside a request or hold several. Each blank line ends one request,
            // so two complete requests in pending get two replies, and an unfinished tail waits
            // for the next read. This suits requests without a body.
            while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
                pending.erase(0, end + 4);
                if (write(client, reply.data(), reply.size()) < 0)
                    break;
            }
        }
        close(client);
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};

LoopbackResponder& responder()
{
    static LoopbackResponder instance;
    return instance;
}

// One small GET after another on the same thread, reusing its connection.
void BM_SmallGet(benchmark::State& state)
{
    const QUrl url = responder().url(QStringLiteral("/small"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Net::data(url));
}
BENCHMARK(BM_SmallGet);

// Several sources fetched together, as a multi-feed service does.
void BM_DataAll(benchmark::State& state)
{
    std::vector<Net::Request> requests;
    for (int i = 0; i < state.range(0); ++i)
        requests.emplace_back(responder().url(QStringLiteral("/feed/%1").arg(i)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Net::dataAll(requests));
    // Counts requests, not batches: 100 iterations with argument 4 give 400 items, so the rates
    // for 4 and 16 can be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DataAll)->Arg(4)->Arg(16);

} // namespace
