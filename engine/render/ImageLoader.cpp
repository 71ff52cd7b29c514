/*
 * submit() wraps decode() in a queued task and returns a Job, and take() waits for that task and
 * moves the result out. decode() reads the whole file, then passes PNG and JPEG to ImageCodec,
 * while a texture file is split into bands on the same queue. The result fields need no lock of
 * their own because they are read only after the queue reports the task finished.
 */
#include "engine/render/ImageLoader.h"

#include "engine/core/Files.h"
#include "engine/core/StartupTrace.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/TexCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Holds its own task so that take() can finish it.
class ImageLoader::Job {
public:
    std::shared_ptr<WorkQueue::Task> mTask;
    // Written by the task, read once it is done.
    bool mOk = false;
    DecodedImage mImage;
    std::string mError;
};

ImageLoader& ImageLoader::getInstance() {
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader(unsigned workers) : mQueue(workers) {}

std::shared_ptr<ImageLoader::Job> ImageLoader::submit(const std::string& path,
                                                      const std::string& name) {
    auto job = std::make_shared<Job>();
    // The job owns the task, so the task refers back through a weak pointer; a strong one would
    // form a cycle for as long as the task kept its function.
    Job* state = job.get();
    // The task keeps the job alive until it has run, whoever still holds it.
    job->mTask = mQueue.submit([this, state, keep = std::weak_ptr<Job>(job), path, name]() {
        // Locking holds the job for the whole run, so `state` stays valid even if the submitter
        // lets go meanwhile. A job dropped before it starts is skipped without reading the file.
        const std::shared_ptr<Job> alive = keep.lock();
        if (!alive) {
            return; // nobody wants the pixels any more
        }
        const double start = StartupTrace::now();
        state->mOk = decode(path, state->mImage, state->mError);
        if (StartupTrace::isEnabled()) {
            StartupTrace::step("decode " + name, start);
        }
    });
    return job;
}

// The pixels are moved, not copied, so a job should be taken only once.
bool ImageLoader::take(Job& job, DecodedImage& out, std::string& error) {
    mQueue.finish(*job.mTask);
    if (!job.mOk) {
        error = job.mError;
        return false;
    }
    out = std::move(job.mImage);
    return true;
}

namespace {

// The whole file, capped at Files::MAX_READ_SIZE.
bool readFile(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // A failed ftell gives -1, which is ruled out before the cast would turn it into a huge
    // number. An empty file passes, leaving decode() to report it.
    ok = ok && size >= 0 && static_cast<unsigned long>(size) <= Files::MAX_READ_SIZE &&
         std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        data.resize(static_cast<size_t>(size));
        ok = std::fread(data.data(), 1, data.size(), file) == data.size();
    }
    std::fclose(file);
    if (!ok) {
        error = size > static_cast<long>(Files::MAX_READ_SIZE) ? "the file is too large"
                                                               : "cannot read it";
    }
    return ok;
}

} // namespace

bool ImageLoader::decode(const std::string& path, DecodedImage& out, std::string& error) {
    std::vector<uint8_t> data;
    if (!readFile(path, data, error)) {
        return false;
    }
    if (!TexCodec::looksLikeTex(data.data(), data.size())) {
        return ImageCodec::decode(data, out, error);
    }
    // Every band but the first goes to the other workers; this thread takes the first and
    // then any that nobody has started yet (finishing an unstarted task runs it here).
    const auto sideBySide = [this](size_t count,
                                   const std::function<bool(size_t, std::string&)>& decodeBand,
                                   std::string& bandsError) {
        std::vector<std::string> errors(count);
        // Chars rather than bools: vector<bool> packs flags into shared words, and bands finishing
        // on different threads would race on them.
        std::vector<char> ok(count, 0);
        std::vector<std::shared_ptr<WorkQueue::Task>> tasks;
        tasks.reserve(count);
        // With four bands, 1 to 3 are queued and 0 runs here. Expects at least one band.
        for (size_t band = 1; band < count; ++band) {
            tasks.push_back(
                mQueue.submit([&, band] { ok[band] = decodeBand(band, errors[band]); }));
        }
        ok[0] = decodeBand(0, errors[0]);
        // Every task is finished even if a band has failed, because the tasks refer to `ok`,
        // `errors` and `decodeBand` on this stack frame.
        for (const std::shared_ptr<WorkQueue::Task>& task : tasks) {
            mQueue.finish(*task);
        }
        // The lowest failing band gives the reason, so the message does not depend on which thread
        // finished first.
        for (size_t band = 0; band < count; ++band) {
            if (!ok[band]) {
                bandsError = errors[band];
                return false;
            }
        }
        return true;
    };
    return TexCodec::decode(data.data(), data.size(), out, error, sideBySide);
}
