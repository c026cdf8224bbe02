#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>

#include "content/DownLoadProperty.h"

// The single-file downloader of machine content. It keeps no shared state, so
// any thread may run it, several at once: each call has its own file and its
// own transfer handle. libcurl's global initialisation is the application's.
//
// Results: 0 failed, 1 already present (overwrite false, nothing fetched),
// 2 fetched and not empty. Callers treat 1 and 2 alike.
//
// Decisions:
// - A call makes up to kAttempts transfers; a transfer that ends in a
//   transport error (timeout, refused, cut off), with a status other than
//   2xx, or with an empty body is tried again at once. An error page is never
//   stored as the file: with overwrite false it would count as present and the
//   real file would never arrive. A transfer without an HTTP status fails too.
// - Only http and https are spoken, redirects are not followed (a content
//   host answers with the file itself), and the file may be at most
//   kMaxFileBytes once decoded (a job may ask for less): a URL table that
//   names file:// or a reply that inflates without end stores nothing.
// - localPath must lie inside the writable data directory with no symbolic
//   link among its folders there; a link planted where the file goes is
//   replaced, never followed, and never counts as the file being present.
// - A refusal (scheme, redirect, place, size) is logged once and ends the job at once,
//   without the repeats a failed transfer gets: it would only be refused again.
// - The body is written to a temporary file beside localPath and renamed over
//   it only when it is complete. So a failed fetch neither leaves an empty or
//   half-written file that a later "already present" check would count as
//   done, nor destroys the copy that an overwrite was meant to refresh.
class DownLoad {
  public:
    static constexpr int kAttempts = 3;
    static constexpr long kTimeoutSeconds = 60;
    static constexpr size_t kMaxFileBytes = 16u * 1024u * 1024u;

    static int startDownLoad(DownLoadProperty* job);

    // How the callers repeat a job that returned 0: up to kJobAttempts calls,
    // kRetryPauseMs apart (a server that just failed gets a moment before the
    // next try). `cancel`, when given and set, ends the pause and the repeats.
    static constexpr int kJobAttempts = 3;
    static constexpr int kRetryPauseMs = 1000;
    static int startDownLoadRetrying(DownLoadProperty* job, const std::atomic<bool>* cancel = nullptr);

    // The transfer's write callback: appends to `stream`. Without a stream it
    // shows "fp为空" and aborts the transfer.
    static size_t my_fwrite(void* data, size_t size, size_t count, FILE* stream);
};
