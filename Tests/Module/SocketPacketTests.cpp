/*
 * Checks a packet made of a 32-byte header and a body that is used like a stream. The tests look
 * at the raw header bytes as well as at the accessors, because the layout itself is fixed.
 * Positions and BodySize() count from the start of the body, while TotalSize() includes the
 * header. Writes and size changes also update the length field in the header, which has only 16
 * bits.
 */
#include "Module/uPacketClass.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {
std::vector<std::uint8_t> HeaderBytes(const TSocketPacket& p) {
    return {p.Header(), p.Header() + TSocketPacket::HeaderSize};
}
} // namespace

TEST(SocketPacket, NewPacketHasTheFixedHeader) {
    TSocketPacket p(0, 10291);
    // 10291 is 0x2833, hence 0x28 and 0x33 at bytes 2 and 3. Bytes 4 to 8 hold the character '0',
    // not the value zero; the bytes after the twelve listed are zero.
    std::vector<std::uint8_t> expected = {0x00, 0x00, 0x28, 0x33, '0',  '0',
                                          '0',  '0',  '0',  'N',  0x00, '0'};
    expected.resize(32, 0);
    EXPECT_EQ(HeaderBytes(p), expected);
    EXPECT_EQ(p.TotalSize(), 32);
    EXPECT_EQ(p.BodySize(), 0);
    EXPECT_EQ(p.GetCommand(), 10291);
    EXPECT_TRUE(p.IsSuccess());
}

TEST(SocketPacket, LengthIsLittleEndianAndCommandBigEndian) {
    TSocketPacket p(0x0102, 0xA1B2);
    // The two fields have opposite byte orders: 0x0102 is stored as 02 01, but 0xA1B2 as A1 B2.
    // One shared conversion for both would break the format.
    EXPECT_EQ(p.Header()[0], 0x02);
    EXPECT_EQ(p.Header()[1], 0x01);
    EXPECT_EQ(p.Header()[2], 0xA1);
    EXPECT_EQ(p.Header()[3], 0xB2);
    p.SetCommand(2005);
    EXPECT_EQ(p.GetCommand(), 2005);
}

TEST(SocketPacket, WriteTextAndReadTextRoundTrip) {
    TSocketPacket p(0, 1);
    // The literal is split because "\x01cd" would be read as one hex escape. The control byte
    // counts like any other: 5 bytes of body and 32 of header make 37.
    p.WriteText("ab\x01"
                "cd");
    EXPECT_EQ(p.LengthField(), 5);
    EXPECT_EQ(p.BodySize(), 5);
    EXPECT_EQ(p.TotalSize(), 37);
    EXPECT_EQ(p.ReadText(), "ab\x01"
                            "cd");
    p.WriteText("");
    EXPECT_EQ(p.ReadText(), "");
    EXPECT_EQ(p.LengthField(), 0);
}

TEST(SocketPacket, WritesKeepTheLengthFieldEqualToTheBody) {
    TSocketPacket p(0, 1);
    p.Write("abc", 3);
    EXPECT_EQ(p.LengthField(), 3);
    // Writing starts at position 1, so X and Y replace b and c, and Z extends the body from 3
    // bytes to 4.
    p.Seek(1, soBeginning);
    p.Write("XYZ", 3); // overwrites one byte, grows by two
    EXPECT_EQ(p.BodySize(), 4);
    EXPECT_EQ(p.LengthField(), 4);
    EXPECT_EQ(p.ReadText(), "aXYZ");
    p.SetSize(2);
    EXPECT_EQ(p.LengthField(), 2);
    EXPECT_EQ(p.Position(), 0) << "SetSize moves to the body start";
    char buf[8] = {};
    // Eight bytes are asked for but the body has two; Read() answers the number it delivered.
    EXPECT_EQ(p.Read(buf, 8), 2);
    EXPECT_EQ(std::string(buf, 2), "aX");
}

TEST(SocketPacket, SeekStaysWithinTheBody) {
    TSocketPacket p(0, 1);
    p.WriteText("12345");
    struct Case {
        std::int64_t offset;
        int origin;
        std::int64_t answer; // -1000 = raises
        const char* error;
    };
    // The limits are those of the body: one past the end of five bytes is 6 and is refused. With
    // the unknown origin 7 the 32 header bytes are taken off, so 32 gives 0 and 0 gives -32.
    const Case cases[] = {
        {0, soBeginning, 0, nullptr},
        {-1, soBeginning, -1000, "Stream seek out of bounds (-1)"},
        {0, soEnd, 5, nullptr},
        {1, soEnd, -1000, "Stream seek out of bounds (6)"},
        {5, soBeginning, 5, nullptr},
        {-5, soEnd, 0, nullptr},
        {32, 7, 0, nullptr}, // unknown origin: absolute 0 of the backing stream, plus offset
        {0, 7, -1000, "Stream seek out of bounds (-32)"},
    };
    for (const auto& c : cases) {
        // A known starting point, so that the check after a refused seek can expect 0.
        p.Seek(0, soBeginning);
        if (c.error) {
            try {
                p.Seek(c.offset, c.origin);
                ADD_FAILURE() << "no error for " << c.offset << "," << c.origin;
            } catch (const EStreamError& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
            EXPECT_EQ(p.Position(), 0) << "a refused seek does not move";
        } else {
            EXPECT_EQ(p.Seek(c.offset, c.origin), c.answer) << c.offset << "," << c.origin;
        }
    }
    p.Seek(2, soBeginning);
    EXPECT_EQ(p.Seek(1, soCurrent), 3);
}

TEST(SocketPacket, SuccessNeedsExactlyFiveZeros) {
    // The code is compared as five characters. A blank in the last place is not a zero, and
    // ReturnCode() gives it back untrimmed.
    const std::pair<const char*, bool> cases[] = {
        {"00000", true}, {"00001", false}, {"0000 ", false}, {"10000", false}, {"E0001", false}};
    for (const auto& [code, ok] : cases) {
        TSocketPacket p(0, 1);
        p.SetReturnCode(code);
        EXPECT_EQ(p.IsSuccess(), ok) << code;
        EXPECT_EQ(p.ReturnCode(), code);
    }
}

TEST(SocketPacket, NumbersAreConsecutiveAndClonesGetTheirOwn) {
    TSocketPacket a(0, 1);
    TSocketPacket b(0, 1);
    // All packets draw from one counter, so no packet may be created between these steps.
    EXPECT_EQ(b.Number(), a.Number() + 1);
    b.WriteText("body");
    b.SetReturnCode("00001");
    const auto c = b.Clone();
    EXPECT_EQ(c->Number(), b.Number() + 1);
    EXPECT_EQ(c->ReadText(), "body");
    EXPECT_EQ(c->ReturnCode(), "00001");
    // The numbers differ while the headers are equal, so the number is not part of the header.
    EXPECT_EQ(std::vector<std::uint8_t>(c->Header(), c->Header() + 32),
              std::vector<std::uint8_t>(b.Header(), b.Header() + 32));
}

TEST(SocketPacket, ResetClearsHeaderAndBody) {
    TSocketPacket p(0, 9);
    p.WriteText("xyz");
    p.SetReturnCode("00009");
    p.SetSubSystem(3);
    p.SetInUse(1);
    // Everything was set to other values first, so that the clearing shows. Reset() also provides
    // a zero-filled body of the size asked for.
    p.Reset(4, 10289);
    EXPECT_EQ(p.BodySize(), 4);
    EXPECT_EQ(p.ReadText(), std::string(4, '\0'));
    EXPECT_TRUE(p.IsSuccess());
    EXPECT_EQ(p.SubSystem(), 0);
    EXPECT_EQ(p.GetCommand(), 10289);
    EXPECT_EQ(p.InUse(), 1) << "Reset leaves the service's flag";
    p.ResetAll();
    EXPECT_EQ(p.BodySize(), 0);
    EXPECT_EQ(p.GetCommand(), 0);
    EXPECT_EQ(p.InUse(), 0);
}

TEST(SocketPacket, ABodyBeyondTheLengthFieldIsNotSendable) {
    TSocketPacket p(0, 1);
    p.WriteText(std::string(65535, 'x'));
    EXPECT_TRUE(p.FitsLengthField());
    EXPECT_EQ(p.LengthField(), 65535);
    // 65536 is 0x10000, whose low 16 bits are 0, so the header alone would describe an empty body.
    // FitsLengthField() is what tells the two apart.
    p.WriteText(std::string(65536, 'x'));
    EXPECT_FALSE(p.FitsLengthField());
    EXPECT_EQ(p.LengthField(), 0) << "the field holds the low 16 bits";
    EXPECT_EQ(p.ReadText().size(), 65536u) << "the body itself is read by its real size";
}
