/*
 * Draws a batch of board pictures through one window opened for them all, keeping a reason for
 * each level that fails so that one failure does not stop the rest.
 */
#include "window/BoardsRun.h"

#include "window/BoardThumbnails.h"

extern "C" int tavronaDrawBoards(const BoardsRequest& request, BoardsResult& result) {
    result.errors.assign(request.levels.size(), std::string());
    BoardThumbnails boards;
    if (!boards.open(result.error)) {
        result.error = "no window to draw the boards in: " + result.error;
        result.errors.assign(request.levels.size(), result.error);
        return 0;
    }
    int drawn = 0;
    for (size_t i = 0; i < request.levels.size() && i < request.paths.size(); ++i) {
        if (boards.draw(request.levels[i], request.seed, request.paths[i], result.errors[i])) {
            // An empty error means success to the reader, so a failure without a reason gets one.
            ++drawn;
        } else if (result.errors[i].empty()) {
            result.errors[i] = "not drawn";
        }
    }
    boards.close();
    return drawn;
}
