// ImageLoader: decodes image files in the background (a WorkQueue of its own), so that a
// screen's textures decode side by side while the main thread builds the screen, and its
// first frame waits for the slowest of them rather than for their sum.
//
// A job reads a file by its full path and decodes it with ImageCodec; a texture file's
// bands (TexCodec) are decoded side by side, the job's worker handing all but one to the
// others, so that a large page is ready in a fraction of its one-thread time. The pixels
// go back to whoever takes the job on the main thread (a texture's upload). Taking a job no worker
// has started decodes it on the taking thread. No worker starts until a job is submitted,
// so a headless run, which never decodes, has none. Files are read whole, capped at
// Files::MAX_READ_SIZE.
//
// Ownership: a job is shared by its submitter and the loader; one dropped un-taken is
// thrown away once decoded. The process-wide loader joins its workers at exit.
#pragma once

#include "engine/core/WorkQueue.h"
#include "engine/render/DecodedImage.h"

#include <memory>
#include <string>

class ImageLoader {
public:
    class Job;

    static ImageLoader& getInstance();

    explicit ImageLoader(unsigned workers = WorkQueue::defaultWorkerCount());

    // Queues the decoding of the file at `path` (`name` labels the startup trace).
    std::shared_ptr<Job> submit(const std::string& path, const std::string& name);
    // The job's pixels: false with the reason when the file could not be read or decoded.
    bool take(Job& job, DecodedImage& out, std::string& error);

    // Reads and decodes as a job does, from the calling thread: the bands of a texture file
    // decode side by side on the workers and here.
    bool decode(const std::string& path, DecodedImage& out, std::string& error);

private:
    WorkQueue mQueue;
};
