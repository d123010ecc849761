// The network session on 127.0.0.1: 1 KiB data messages from host to joiner through CInternet
// (queue, network thread, checks, post, taken) beside a bare ENet pair serviced in one loop, as
// throughput and as a round trip; and a scene transfer of 50 MB beside bare ENet.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/Internet.h"
#include "app/PlenwickApp.h"
#include "foundation/Utility.h"

namespace
{
// Messages per iteration of the throughput runs: 1000 * 1024 = 1,024,000 payload bytes.
constexpr int kBatch = 1000;
constexpr size_t kMessage = 1024;

// Two ENet hosts driven by one thread. Nothing moves on either side unless enet_host_service is
// called for it, so the waiting loops here have to service both.
struct BarePair
{
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* toServer = nullptr;
    ENetPeer* toClient = nullptr;
    BarePair()
    {
        enet_initialize();
        // Port 0 lets the system choose a free port; the real number is read back from the socket
        // below and given to the client.
        ENetAddress a{ENET_HOST_ANY, 0};
        server = enet_host_create(&a, 4, 2, 0, 0);
        ENetAddress bound{};
        enet_socket_get_address(server->socket, &bound);
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = bound.port;
        client = enet_host_create(nullptr, 1, 2, 0, 0);
        toServer = enet_host_connect(client, &to, 2, 0);
        ENetEvent e;
        // The handshake needs both sides serviced in turn. The server's connect event supplies
        // toClient, the peer the benchmarks send through.
        while (!toClient)
        {
            enet_host_service(client, &e, 1);
            if (enet_host_service(server, &e, 1) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) toClient = e.peer;
        }
        // Lets the client finish its side of the handshake and consume its own connect event
        // before timing starts. A call waits at most 1 ms, so this takes about 20 ms at most.
        for (int i = 0; i < 20; ++i)
            enet_host_service(client, &e, 1);
    }
    ~BarePair()
    {
        // The peers are part of their hosts and need no release of their own.
        enet_host_destroy(client);
        enet_host_destroy(server);
    }
    // Services both until n packets reached the client.
    void Receive(int n)
    {
        ENetEvent e;
        while (n > 0)
        {
            // Zero timeout: sends what is queued and takes in acknowledgements without waiting.
            // The waiting, up to 1 ms, is done on the client's side, where the packets arrive.
            enet_host_service(server, &e, 0);
            while (enet_host_service(client, &e, 1) > 0)
                if (e.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    // A received packet belongs to the receiver, which has to destroy it.
                    enet_packet_destroy(e.packet);
                    --n;
                }
        }
    }
};

// Host and joiner sessions in one process. received is atomic because the joiner's post callback
// counts on the network thread while Wait reads on the benchmark's thread. The callback captures
// this, so the pair must not move.
struct InternetPair
{
    CInternet host, joiner;
    std::atomic<int> received{0};
    InternetPair()
    {
        qk_SetLogFolder("");
        // As in BarePair, port 0 takes any free port; ListeningPort gives the real one once
        // HostSession has run.
        host.port = joiner.port = 0;
        host.post = [](UINT, WPARAM w, LPARAM l)
        {
            // Both message parameters carry payloads that the receiver of the message has to free.
            qk_FreeNetPayload(w);
            qk_FreeNetPayload(uintptr_t(l));
            return true;
        };
        joiner.post = [this](UINT message, WPARAM w, LPARAM l)
        {
            qk_FreeNetPayload(w);
            qk_FreeNetPayload(uintptr_t(l));
            // Reports the message as consumed, for the kinds that are not counted too.
            joiner.MessageTaken();
            // Counts data messages and the end of a scene transfer; other session messages would
            // otherwise end a Wait too early.
            if (message == CPlenwickApp::kMsgNetData || message == CPlenwickApp::kMsgNetSceneEnd) ++received;
            return true;
        };
        host.HostSession("Host");
        joiner.ConnectToHost(("127.0.0.1:" + std::to_string(host.ListeningPort())).c_str(), "Joiner");
    }
    // Spins with yield instead of sleeping, so no wake-up delay enters the one-way times. The
    // reset to 0 is correct only if no more than n counted messages were sent before the call.
    void Wait(int n)
    {
        while (received < n)
            std::this_thread::yield();
        received = 0;
    }
};

void BM_BareEnetThroughput(benchmark::State& state)
{
    BarePair pair;
    std::vector<uint8_t> data(kMessage + 13, 1);
    for (auto _ : state)
    {
        // enet_peer_send only queues; the packets leave when Receive services the server.
        for (int i = 0; i < kBatch; ++i)
            enet_peer_send(pair.toClient, 0,
                           enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE));
        pair.Receive(kBatch);
    }
    // Counts the 1024 payload bytes, not the 13 added to the packet, so the figure compares
    // directly with BM_InternetThroughput.
    state.SetBytesProcessed(int64_t(state.iterations()) * kBatch * int64_t(kMessage));
}
BENCHMARK(BM_BareEnetThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InternetThroughput(benchmark::State& state)
{
    InternetPair pair;
    std::vector<uint8_t> data(kMessage, 1);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            pair.host.SendNetMessage(VN_NET_DATA, data.data(), uint32_t(data.size()), "Joiner", true);
        pair.Wait(kBatch);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBatch * int64_t(kMessage));
}
BENCHMARK(BM_InternetThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// The time from queueing one message to its arrival, with nothing else in flight.
void BM_BareEnetOneWay(benchmark::State& state)
{
    BarePair pair;
    std::vector<uint8_t> data(kMessage + 13, 1);
    for (auto _ : state)
    {
        enet_peer_send(pair.toClient, 0,
                       enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE));
        pair.Receive(1);
    }
}
BENCHMARK(BM_BareEnetOneWay)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_InternetOneWay(benchmark::State& state)
{
    InternetPair pair;
    std::vector<uint8_t> data(kMessage, 1);
    for (auto _ : state)
    {
        pair.host.SendNetMessage(VN_NET_DATA, data.data(), uint32_t(data.size()), "Joiner", true);
        pair.Wait(1);
    }
}
BENCHMARK(BM_InternetOneWay)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareEnetTransfer50MB(benchmark::State& state)
{
    BarePair pair;
    std::vector<uint8_t> chunk(kNetChunkBytes + 13, 2);
    // Integer division, so a remainder smaller than one chunk is not sent.
    const int chunks = 50 * 1000 * 1000 / int(kNetChunkBytes);
    for (auto _ : state)
    {
        int sent = 0, got = 0;
        ENetEvent e;
        while (got < chunks)
        {
            // The same window as the transfer: at most 512 KiB unacknowledged.
            while (sent < chunks && pair.toClient->reliableDataInTransit < 512 * 1024 &&
                   sent - got < int(512 * 1024 / kNetChunkBytes))
                enet_peer_send(pair.toClient, 0,
                               enet_packet_create(chunk.data(), chunk.size(), ENET_PACKET_FLAG_RELIABLE)),
                    ++sent;
            // Moves the queued chunks out and takes in acknowledgements, which lowers
            // reliableDataInTransit. That counter ignores packets still queued, which is why the
            // window above also limits sent - got.
            enet_host_service(pair.server, &e, 0);
            while (enet_host_service(pair.client, &e, 1) > 0)
                if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet), ++got;
        }
    }
}
BENCHMARK(BM_BareEnetTransfer50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_InternetTransfer50MB(benchmark::State& state)
{
    const std::string path = "/tmp/vn_bench_transfer.tvx";
    {
        // The scope frees the 50 MB buffer before the sessions start; the file stays for all
        // iterations and is removed after them.
        std::vector<char> bytes(50 * 1000 * 1000, 3);
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    InternetPair pair;
    for (auto _ : state)
    {
        pair.host.SendSceneToPlayer("Joiner", path);
        // A whole transfer counts as one, through its scene end message.
        pair.Wait(1);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_InternetTransfer50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace
