// SwfMovie: one Flash member read into its header values and tag records. It interprets
// nothing; defining characters and playing frames belong to the player.
#pragma once

#include "FlashServices.h"
#include "SwfCursor.h"
#include "SwfTags.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SwfMovie {
  public:
    explicit SwfMovie(FlashServices& services) : services_(services) {}
    SwfMovie(const SwfMovie&) = delete;
    SwfMovie& operator=(const SwfMovie&) = delete;

    // Clears, then reads the member. On false the tags read so far stay until the next
    // load or clear. The bytes are not kept: every record owns what it needs.
    bool Load(const uint8_t* data, size_t size);
    // Deletes every tag, zeroes the header values and empties the warnings.
    void Clear();

    uint16_t FrameRate = 0;                         // 8.8 fixed: 256 is one frame a second
    uint16_t FrameCount = 0;                        // as stored
    int32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0; // pixels
    std::vector<std::unique_ptr<CSWFTag>> Tags;
    // Unsupported tags, actions and sound formats met by the last load (system encoding).
    std::string Warnings;

  private:
    void EndRead();
    bool ReadHeader(const uint8_t* data, size_t size);
    bool ReadTags();
    bool ReadTagHeader(int32_t& code, uint64_t& length);
    bool ReadRect(int32_t& xMin, int32_t& xMax, int32_t& yMin, int32_t& yMax);
    bool ReadMatrix(SwfMatrix& matrix);
    bool ReadColorTransform(SwfColorTransform& transform);
    bool ReadDefineShape();
    bool ReadDoAction();
    bool ReadAction(uint8_t code, uint64_t end, CSWFTagDoAction& tag);
    bool ReadPushValues(uint64_t end, CSWFActionPush& push);
    bool ReadDefineSound(uint64_t length);
    bool ReadStartSound();
    bool ReadDefineBitsLossless(int32_t code, uint64_t length);
    bool ReadPlaceObject2(CSWFTagPlaceObject2& tag);
    bool ReadPlaceObject3();
    bool ReadRemoveObject2();
    bool ReadDefineSprite();
    bool Inflate(uint8_t* destination, uint64_t destinationSize, const uint8_t* source, uint64_t sourceSize);
    void Warn(const std::string& text);

    FlashServices& services_;
    SwfCursor cursor_;
    std::vector<uint8_t> expanded_; // the body of a compressed member while it is read
};
