// SwfMovie: shapes, sprites and placements, with the matrix and colour transform records.
#include "SwfMovie.h"

#include "Encoding.h"

// Reads shapes, sprites and placements from the shared cursor_, along with the bit-packed matrix
// and colour transform inside them. ReadMatrix and ReadColorTransform start on a byte boundary and
// take their field widths from the data; a part whose flag is clear leaves its numbers as the
// caller passed them. ReadPlaceObject2 fills a record that its caller owns, so that a sprite can
// keep it in its own list. The other tag readers build their record themselves and append it to
// Tags only after reading succeeds, so a failure drops it.
bool SwfMovie::ReadMatrix(SwfMatrix& matrix) {
    cursor_.AlignToByte();
    uint32_t flag = 0, bits = 0;
    if (!cursor_.ReadBits(1, flag)) return false;
    matrix.HasScale = flag != 0;
    if (matrix.HasScale && (!cursor_.ReadBits(5, bits) || !cursor_.ReadSignedBits(int(bits), matrix.ScaleX) ||
                            !cursor_.ReadSignedBits(int(bits), matrix.ScaleY)))
        return false;
    if (!cursor_.ReadBits(1, flag)) return false;
    matrix.HasRotate = flag != 0;
    if (matrix.HasRotate &&
        (!cursor_.ReadBits(5, bits) || !cursor_.ReadSignedBits(int(bits), matrix.RotateSkew0) ||
         !cursor_.ReadSignedBits(int(bits), matrix.RotateSkew1)))
        return false;
    return cursor_.ReadBits(5, bits) && cursor_.ReadSignedBits(int(bits), matrix.TranslateX) &&
           cursor_.ReadSignedBits(int(bits), matrix.TranslateY);
}

// The add flag is stored before the multiply flag, yet the multiply terms come first in the data;
// swapping the two reads would mix them up. One width serves all the terms: a multiplier of 256
// (1.0) needs nine bits and a sign, so a width of at least 10. Alpha is read as a fourth channel
// in both groups.
bool SwfMovie::ReadColorTransform(SwfColorTransform& transform) {
    cursor_.AlignToByte();
    uint32_t hasAdd = 0, hasMult = 0, bits = 0;
    if (!cursor_.ReadBits(1, hasAdd) || !cursor_.ReadBits(1, hasMult) || !cursor_.ReadBits(4, bits))
        return false;
    transform.HasAdd = hasAdd != 0;
    transform.HasMult = hasMult != 0;
    const int n = int(bits);
    if (transform.HasMult &&
        (!cursor_.ReadSignedBits(n, transform.RMult) || !cursor_.ReadSignedBits(n, transform.GMult) ||
         !cursor_.ReadSignedBits(n, transform.BMult) || !cursor_.ReadSignedBits(n, transform.AMult)))
        return false;
    return !transform.HasAdd ||
           (cursor_.ReadSignedBits(n, transform.RAdd) && cursor_.ReadSignedBits(n, transform.GAdd) &&
            cursor_.ReadSignedBits(n, transform.BAdd) && cursor_.ReadSignedBits(n, transform.AAdd));
}

bool SwfMovie::ReadDefineShape() {
    auto tag = std::make_unique<CSWFTagDefineShape>();
    uint8_t shortCount = 0;
    if (!cursor_.ReadU16(tag->ShapeId) || !ReadRect(tag->XMin, tag->XMax, tag->YMin, tag->YMax) ||
        !cursor_.ReadU8(shortCount))
        return false;
    uint16_t count = shortCount;
    // A count byte of 0xFF means that the real count follows in 16 bits: FF 2C 01 gives 300 fill
    // styles, while a byte of 3 gives 3.
    if (shortCount == 0xFF && !cursor_.ReadU16(count)) return false;

    // Only bitmap fills carry fields we read: after any other fill style the rest are
    // misread, as its fields are not skipped. Line styles and shape records are not read.
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        if (!cursor_.ReadU8(type)) return false;
        if (type < 0x40 || type > 0x43) continue;
        // The fill's matrix is not kept, but it has to be read to get past it to the next style.
        // With several bitmap fills, the last one read sets BitmapId.
        SwfMatrix dropped;
        if (!cursor_.ReadU16(tag->BitmapId) || !ReadMatrix(dropped)) return false;
    }
    Tags.push_back(std::move(tag));
    return true;
}

bool SwfMovie::ReadPlaceObject2(CSWFTagPlaceObject2& tag) {
    // Clip actions, clip depth, name, ratio, colour transform, matrix, character, move.
    uint32_t flags[8] = {};
    // The flags come highest bit first, so a byte of 0x06 sets flags[5] and flags[6]: a matrix and
    // a character.
    for (uint32_t& flag : flags)
        if (!cursor_.ReadBits(1, flag)) return false;
    tag.HasColorTransform = flags[4] != 0;
    tag.HasMatrix = flags[5] != 0;
    tag.HasCharacter = flags[6] != 0;
    tag.Move = flags[7] != 0;
    // The field order is fixed and no field carries a mark of its own, so each flagged one must be
    // read in turn for the next to be found.
    if (!cursor_.ReadU16(tag.Depth)) return false;
    if (tag.HasCharacter && !cursor_.ReadU16(tag.CharacterId)) return false;
    if (tag.HasMatrix && !ReadMatrix(tag.Matrix)) return false;
    // Whatever follows the colour transform stays unread. The caller has to move the cursor to the
    // end of the tag, as ReadDefineSprite does.
    return !tag.HasColorTransform || ReadColorTransform(tag.ColorTransform);
}

bool SwfMovie::ReadPlaceObject3() {
    // The first byte as in PlaceObject2; then three reserved bits, image, class name,
    // cache as bitmap, blend mode and filter list.
    uint32_t flags[16] = {};
    for (uint32_t& flag : flags)
        if (!cursor_.ReadBits(1, flag)) return false;
    const bool hasClipActions = flags[0], hasClipDepth = flags[1], hasName = flags[2], hasRatio = flags[3];
    const bool hasImage = flags[11], hasClassName = flags[12], hasCacheAsBitmap = flags[13];
    const bool hasFilterList = flags[15];

    auto tag = std::make_unique<CSWFTagPlaceObject2>();
    tag->HasColorTransform = flags[4] != 0;
    tag->HasMatrix = flags[5] != 0;
    tag->HasCharacter = flags[6] != 0;
    tag->Move = flags[7] != 0;
    tag->HasBlendMode = flags[14] != 0;

    // These take fields that the record has no place for; they are read so that the cursor reaches
    // the ones that are kept.
    std::string dropped;
    uint16_t droppedU16 = 0;
    uint8_t droppedU8 = 0;
    if (!cursor_.ReadU16(tag->Depth)) return false;
    // This string comes before the character id and depends on two conditions: the class name
    // flag, or the image flag together with a character.
    if ((hasClassName || (hasImage && tag->HasCharacter)) && !cursor_.ReadString(dropped)) return false;
    if (tag->HasCharacter && !cursor_.ReadU16(tag->CharacterId)) return false;
    if (tag->HasMatrix && !ReadMatrix(tag->Matrix)) return false;
    if (tag->HasColorTransform && !ReadColorTransform(tag->ColorTransform)) return false;
    if (hasRatio && !cursor_.ReadU16(droppedU16)) return false;
    if (hasName && !cursor_.ReadString(dropped)) return false;
    if (hasClipDepth && !cursor_.ReadU16(droppedU16)) return false;
    if (hasFilterList)
        services_.ShowMessage(
            platform::SystemText("PlaceObject3タグのSurfaceFilterListの読み込みに対応していません"));
    if (tag->HasBlendMode && !cursor_.ReadU8(tag->BlendMode)) return false;
    if (hasCacheAsBitmap && !cursor_.ReadU8(droppedU8)) return false;
    if (hasClipActions)
        services_.ShowMessage(
            platform::SystemText("PlaceObject3タグのClipActionsの読み込みに対応していません"));
    Tags.push_back(std::move(tag));
    return true;
}

bool SwfMovie::ReadDefineSprite() {
    auto tag = std::make_unique<CSWFTagDefineSprite>();
    if (!cursor_.ReadU16(tag->CharacterId) || !cursor_.ReadU16(tag->FrameCount)) return false;

    // Inner tags until the sprite's frames are counted: only placements are kept, in
    // the sprite's own list.
    for (uint32_t frames = 0; frames < tag->FrameCount;) {
        int32_t code = 0;
        uint64_t length = 0;
        // Data that runs out before all the declared frames are counted fails the whole sprite. A
        // frame count of 0 reads no inner tags and gives an empty list.
        if (cursor_.AtEnd() || !ReadTagHeader(code, length)) return false;
        const uint64_t body = cursor_.Position();
        if (code == CSWFTag::kShowFrame) {
            ++frames;
        } else if (code == CSWFTag::kPlaceObject2) {
            auto placement = std::make_unique<CSWFTagPlaceObject2>();
            if (!ReadPlaceObject2(*placement)) return false;
            tag->Placements.push_back(std::move(placement));
        }
        // Goes by the length from the tag header, which passes over inner tags of other kinds and
        // the unread tail of a placement.
        cursor_.MoveTo(body + length);
    }
    // The loop stops at the last counted ShowFrame, so an End tag after it is not consumed here.
    Tags.push_back(std::move(tag));
    return true;
}
