/*
 * Runs an httplib server on its own thread inside the test process, so that code under test
 * fetches over a real socket. The test's thread sets the document and the mode, and the request
 * handler reads both under the same mutex. Destruction first releases a handler that is holding
 * its answer back, then stops the listening, then joins.
 */
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// A plain-http server on a free loopback port that serves one remote-configuration document
// at /config.json, or misbehaves as told.
class LocalConfigServer {
public:
    enum class Mode { Serve, Status500, Malformed, NeverAnswer };

    LocalConfigServer() {
        _server.Get("/config.json",
                    [this](const httplib::Request&, httplib::Response& res) { Answer(res); });
        // Binding comes before the thread starts, so Url() has its port as soon as the object
        // exists.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // A stop that comes before the listen loop runs is lost and the join would hang,
        // so the server is only handed out once it listens.
        for (int i = 0; i < 5000 && !_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalConfigServer() {
        {
            // Set under the mutex, so a handler that has just tested the flag cannot fall asleep
            // past the notification.
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _wake.notify_all();
        _server.stop();
        _thread.join();
    }
    LocalConfigServer(const LocalConfigServer&) = delete;
    LocalConfigServer& operator=(const LocalConfigServer&) = delete;

    void SetDocument(std::string json) {
        std::lock_guard lock(_mutex);
        _document = std::move(json);
    }
    void SetMode(Mode mode) {
        std::lock_guard lock(_mutex);
        _mode = mode;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/config.json"; }
    int Requests() const { return _requests.load(); }

private:
    void Answer(httplib::Response& res) {
        // Counted ahead of the lock and the answer, so a request still held back is already in the
        // total.
        ++_requests;
        std::unique_lock lock(_mutex);
        switch (_mode) {
            case Mode::Serve:
                res.set_content(_document, "application/json");
                break;
            case Mode::Status500:
                res.status = 500;
                res.set_content("{\"error\":true}", "application/json");
                break;
            case Mode::Malformed:
                res.set_content("{\"merge_blocks_time\": 0.3,", "application/json");
                break;
            case Mode::NeverAnswer:
                // The wait gives up the mutex, so SetMode and the destructor can still take it.
                // Only the release wakes it early; a change of mode does not.
                _wake.wait_for(lock, std::chrono::seconds(30), [this] { return _released; });
                break;
        }
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<int> _requests{0};
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _released = false;
    Mode _mode = Mode::Serve;
    std::string _document = "{}";
};

}  // namespace testsupport
