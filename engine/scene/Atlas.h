// Atlas: the named frames of one packed texture, read from an XML property list beside
// its PNG.
//
// The file format (the asset generator writes exactly this):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <plist version="1.0">
//   <dict>
//     <key>frames</key>
//     <dict>
//       <key>images/plist/UI/btn_green.png</key>     (the name the game asks for)
//       <dict>
//         <key>frame</key>      <string>{{2,2},{180,72}}</string>
//         <key>offset</key>     <string>{0,-1}</string>
//         <key>rotated</key>    <false/>
//         <key>sourceSize</key> <string>{184,76}</string>
//       </dict>
//       ...
//     </dict>
//     <key>metadata</key>
//     <dict>
//       <key>textureFileName</key> <string>UI.png</string>
//     </dict>
//   </dict>
//   </plist>
//
// - "frame" {{x,y},{w,h}}: x, y are the top-left pixel of the frame's region in the PNG
//   (y down from the top); w, h its size as shown (trimmed). With <true/> under "rotated"
//   the frame is stored turned a quarter turn clockwise (its top row runs down the
//   region's right column), so the region is h pixels wide and w tall.
// - "offset" {x,y}: points from the centre of the untrimmed image to the centre of the
//   trimmed one, x right, y UP. Optional, default {0,0}.
// - "sourceSize" {w,h}: the untrimmed size. Optional, default the frame's w, h.
// - "rotated": optional, default false.
// - "textureFileName": the PNG, relative to the folder of the plist file.
// Numbers are decimal (integers or with a fraction); spaces inside the braces are allowed.
// Keys other than these are ignored, so the generator may add its own (a "size" under
// metadata, say).
//
// Ownership: the atlas retains its texture and its frames; frames retain the texture.
//
// Bad input: a file that is not XML, not a property list, or lacks "frames" or the
// texture gives null with one warning naming the file and the fault. A frame entry that
// is malformed or lies outside the texture is skipped with one warning naming it; the
// other frames still load.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

#include <map>
#include <string>

class Atlas : public RefCounted {
public:
    // Reads `plistName` and its texture through Files and the texture cache.
    static Atlas* createFromFile(const std::string& plistName);
    // Reads the frames in `xml` from `texture`, ignoring the file's textureFileName.
    // `name` only labels the warnings.
    static Atlas* createFromData(const std::string& xml, Texture* texture, const std::string& name);

    const std::string& getName() const { return mName; }
    Texture* getTexture() const { return mTexture.get(); }
    // Null, silently, for a name the atlas does not have (SpriteFrameCache warns).
    SpriteFrame* getFrame(const std::string& name) const;
    const std::map<std::string, RefPtr<SpriteFrame>>& getFrames() const { return mFrames; }

    // Public for the create pattern; atlases die by release().
    Atlas() = default;

protected:
    ~Atlas() override = default;

private:
    std::string mName;
    RefPtr<Texture> mTexture;
    std::map<std::string, RefPtr<SpriteFrame>> mFrames;
};
