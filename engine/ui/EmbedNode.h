// EmbedNode: a node of a layout that holds another layout file, with that file's own
// timeline.
//
// A layout names a reusable piece (a sparkle, a booster slot) with an `Embed` entry. The
// loader builds the embedded file's root as the only child of an EmbedNode (the content
// root), so the entry places the piece while the piece keeps its own root as drawn and
// animated in its file; then it runs the file's timeline on the EmbedNode as an action
// whose tag is the node's tag, so the game finds it with
// `node->getActionByTag(node->getTag())`. The node also keeps the timeline itself, so the
// game can stop every action of the node and run the timeline again without it dying in
// between.
//
// A timeline run on an EmbedNode animates the content root where its tracks name the
// file's root. Timelines of the layout around it do not look inside an EmbedNode for tags:
// what is inside belongs to the embedded file's timeline.
//
// Ownership: the node retains its timeline and its content root for as long as it lives.
//
// Bad input: a null content root is ignored; a file that could not be embedded (missing,
// broken, including itself) leaves an EmbedNode without content and with an empty
// timeline.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/Node.h"
#include "engine/ui/Timeline.h"

#include <string>

class EmbedNode : public Node {
public:
    static EmbedNode* create(const std::string& file);
    using Node::init;
    bool init(const std::string& file);

    // The layout file embedded here.
    const std::string& getFile() const { return mFile; }
    // The embedded file's timeline; never null once the loader has built the node.
    Timeline* getTimeline() const { return mTimeline.get(); }
    void setTimeline(Timeline* timeline) { mTimeline = timeline; }
    // The embedded file's root, the node's first child; null when nothing was embedded.
    Node* getContentRoot() const { return mContentRoot.get(); }
    // Adds `root` as a child and remembers it as the content root.
    void setContentRoot(Node* root);

    EmbedNode() = default;

protected:
    ~EmbedNode() override = default;

private:
    std::string mFile;
    RefPtr<Timeline> mTimeline;
    RefPtr<Node> mContentRoot;
};
