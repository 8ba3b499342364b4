/*
 * Runs HTTP requests on a worker thread and hands their replies back on the thread that calls
 * poll. A request starts in waiting_, moves to running_ when the worker gives it to libcurl, and
 * ends in finished_, from where poll takes it. The mutex covers waiting_ and finished_, while
 * running_ belongs to the worker. Failed, oversized and displaced requests take the same path, but
 * their handlers are destroyed uncalled.
 */
#include "desktop/net/curl_client.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <curl/curl.h>

namespace plenvik {
namespace {

CURLM* new_multi() {
    // Never cleaned up, because an abandoned name lookup may be running until the process ends.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = initialised == CURLE_OK ? curl_multi_init() : nullptr;
    if (!multi) {
        throw std::runtime_error("libcurl cannot be initialised");
    }
    return multi;
}

}  // namespace

/// One request and its reply. libcurl holds its address, so it moves between lists only by splicing.
class CurlClient::Transfer {
public:
    Transfer(const std::string& url, ReplyHandler on_reply, const HttpLimits& limits)
        : on_reply_(std::move(on_reply)), reply_bytes_(limits.reply_bytes) {
        curl_easy_setopt(handle(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle(), CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle(), CURLOPT_TIMEOUT_MS, static_cast<long>(limits.request_time.count()));
        // Keeps libcurl from using signals for its timeouts, since they are process-wide and unfit
        // for a worker thread.
        curl_easy_setopt(handle(), CURLOPT_NOSIGNAL, 1L);
        // Without this, giving up a transfer waits for its name lookup.
        curl_easy_setopt(handle(), CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(handle(), CURLOPT_WRITEFUNCTION, &Transfer::receive);
        curl_easy_setopt(handle(), CURLOPT_WRITEDATA, this);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* handle() const { return easy_.get(); }

    void conclude(CURLcode result) {
        long status = 0;
        curl_easy_getinfo(handle(), CURLINFO_RESPONSE_CODE, &status);
        // Redirects are not followed, so a 301 counts as a failure; without any response the
        // status stays 0.
        succeeded_ = result == CURLE_OK && status == 200;
    }

    void deliver() const {
        if (succeeded_) {
            on_reply_(body_);
        }
    }

private:
    static std::size_t receive(const char* data, std::size_t /*always_one*/, std::size_t size, void* self) {
        Transfer& transfer = *static_cast<Transfer*>(self);
        // Checked before appending: with a limit of 16384, 16000 bytes held and 500 more end the
        // transfer with a write error, while exactly 16384 pass.
        if (transfer.body_.size() + size > transfer.reply_bytes_) {
            return CURL_WRITEFUNC_ERROR;
        }
        transfer.body_.append(data, size);
        return size;
    }

    ReplyHandler on_reply_;
    std::size_t reply_bytes_;
    std::string body_;
    bool succeeded_ = false;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_{curl_easy_init(), curl_easy_cleanup};
};

void CurlClient::CleanUp::operator()(void* multi) const {
    curl_multi_cleanup(multi);
}

CurlClient::CurlClient(HttpLimits limits)
    : limits_(limits), multi_(new_multi()), worker_([this](const std::stop_token& stop) { work(stop); }) {}

CurlClient::~CurlClient() = default;

void CurlClient::get(const std::string& url, ReplyHandler on_reply) {
    const std::scoped_lock lock(mutex_);
    waiting_.emplace_back(url, std::move(on_reply), limits_);
    curl_multi_wakeup(multi_.get());
}

void CurlClient::poll() {
    Transfers finished;
    {
        const std::scoped_lock lock(mutex_);
        finished.swap(finished_);
    }
    // Outside the lock, so that a handler may call get, which takes the same mutex.
    for (const Transfer& transfer : finished) {
        transfer.deliver();
    }
}

void CurlClient::work(const std::stop_token& stop) {
    constexpr int longest_sleep_ms = 60'000;  // libcurl wakes earlier for its own deadlines.
    const std::stop_callback wake(stop, [this] { curl_multi_wakeup(multi_.get()); });
    while (!stop.stop_requested()) {
        start_waiting();
        int still_running = 0;
        curl_multi_perform(multi_.get(), &still_running);
        collect_finished();
        curl_multi_poll(multi_.get(), nullptr, 0, longest_sleep_ms, nullptr);
    }
    // Transfers still under way leave the multi handle unconcluded, so their handlers are not
    // called; the owner destroys them after the join.
    while (!running_.empty()) {
        finish(running_.begin());
    }
}

void CurlClient::start_waiting() {
    {
        const std::scoped_lock lock(mutex_);
        for (const Transfer& transfer : waiting_) {
            curl_multi_add_handle(multi_.get(), transfer.handle());
        }
        running_.splice(running_.end(), waiting_);
    }
    // Outside the lock's scope, since finish takes the mutex itself. With 16 allowed, 16 running
    // and 3 new, the 3 oldest go, unconcluded and so undelivered.
    while (running_.size() > limits_.requests_in_flight) {
        finish(running_.begin());
    }
}

void CurlClient::collect_finished() {
    int remaining = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &remaining)) {
        const auto transfer = std::ranges::find(running_, message->easy_handle, &Transfer::handle);
        // Reads the result before finish, since removing the handle invalidates the message.
        transfer->conclude(message->data.result);
        finish(transfer);
    }
}

void CurlClient::finish(Transfers::iterator transfer) {
    // Must come before the splice: once in finished_, the transfer may be destroyed by poll on the
    // other thread.
    curl_multi_remove_handle(multi_.get(), transfer->handle());
    const std::scoped_lock lock(mutex_);
    finished_.splice(finished_.end(), running_, transfer);
}

}  // namespace plenvik
