#include "mp3tag/JoinTag.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/chapterframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

#include <string_view>

namespace trackfuse::mp3tag {

namespace {

using TagLib::ByteVector;
using TagLib::String;
namespace ID3v2 = TagLib::ID3v2;

// A source's tags, read through a stream opened read-only: TagLib's own file opening asks for
// writing first, which wakes every watcher of the source with a close-after-write and only works
// on a read-only file by falling back. Tags only: the audio is scanned by our own code, so TagLib
// need not read any frame.
class SourceTags
{
public:
    explicit SourceTags(const std::string& path)
        : m_stream(path.c_str(), true)
        , m_file(&m_stream, ID3v2::FrameFactory::instance(), false)
    {
    }
    SourceTags(const SourceTags&) = delete;
    SourceTags& operator=(const SourceTags&) = delete;

    TagLib::MPEG::File* operator->() { return &m_file; }

private:
    TagLib::FileStream m_stream;
    TagLib::MPEG::File m_file;
};

std::string fileStem(const std::string& path)
{
    const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    // A name that is all extension (".mp3") keeps it.
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

ID3v2::TextIdentificationFrame* textFrame(const char* id, const String& text)
{
    auto* frame = new ID3v2::TextIdentificationFrame(ByteVector(id), String::UTF8);
    frame->setText(text);
    return frame;
}

// Text frames copied one by one keep every value, including TXXX descriptions; TLEN is the
// whole join's, and the table of contents is ours alone.
void copyTextFrames(const ID3v2::Tag& from, ID3v2::Tag& to)
{
    for (ID3v2::Frame* frame : from.frameList()) {
        const ByteVector id = frame->frameID();
        if (id == "TLEN")
            continue;
        if (auto* user = dynamic_cast<ID3v2::UserTextIdentificationFrame*>(frame)) {
            auto* copy = new ID3v2::UserTextIdentificationFrame(String::UTF8);
            copy->setDescription(user->description());
            copy->setText(user->fieldList());
            to.addFrame(copy);
        } else if (auto* text = dynamic_cast<ID3v2::TextIdentificationFrame*>(frame)) {
            auto* copy = new ID3v2::TextIdentificationFrame(id, String::UTF8);
            copy->setText(text->fieldList());
            to.addFrame(copy);
        } else if (auto* picture = dynamic_cast<ID3v2::AttachedPictureFrame*>(frame)) {
            auto* copy = new ID3v2::AttachedPictureFrame;
            copy->setTextEncoding(String::UTF8);
            copy->setMimeType(picture->mimeType());
            copy->setType(picture->type());
            copy->setDescription(picture->description());
            copy->setPicture(picture->picture());
            to.addFrame(copy);
        }
    }
}

ByteVector chapterId(std::size_t index)
{
    return ByteVector(("ch" + std::to_string(index)).c_str());
}

// Pieces of about this size go to the writer: few writes, little memory.
constexpr std::size_t writeStep = std::size_t{64} << 10;
// Zero bytes after the frames, as TagLib leaves in a new tag: room to edit the tag later without
// moving the audio.
constexpr std::size_t paddingBytes = 1024;
// The largest size an ID3v2 header can state (28 bits).
constexpr std::uint64_t largestTag = 0x0FFFFFFF;

// Gathers the tag's bytes and hands them on in pieces, counting them.
class TagOutput
{
public:
    explicit TagOutput(const std::function<void(std::string_view)>& write)
        : m_write(write)
    {
    }

    void add(const ByteVector& bytes) { add(bytes.data(), bytes.size()); }
    void add(const char* bytes, std::size_t length)
    {
        m_pending.append(bytes, length);
        m_total += length;
        if (m_pending.size() >= writeStep)
            flush();
    }
    // Renders `frame`, made here and so of ID3v2.4, leaving out what ID3v2::Tag::render
    // leaves out: a frame without a four-letter ID, or an empty one.
    void addFrame(const ID3v2::Frame& frame)
    {
        if (frame.frameID().size() != 4)
            return;
        const ByteVector bytes = frame.render();
        if (bytes.size() != ID3v2::Frame::headerSize(4))
            add(bytes);
    }
    void flush()
    {
        if (!m_pending.empty())
            m_write(m_pending);
        m_pending.clear();
    }
    std::uint64_t total() const { return m_total; }

private:
    const std::function<void(std::string_view)>& m_write;
    std::string m_pending;
    std::uint64_t m_total = 0;
};

// The top-level, ordered table of contents "toc" listing every chapter, byte for byte as
// TableOfContentsFrame renders it, but written child by child: TagLib holds each child as
// objects of its own, about 200 bytes apiece, where its ID takes eight.
void addContents(TagOutput& out, std::size_t chapters)
{
    ByteVector start("toc", 4);
    start.append(char(0x03)); // top-level and ordered
    std::uint64_t size = start.size() + 1;
    for (std::size_t i = 0; i < chapters; ++i)
        size += chapterId(i).size() + 1;
    // The frame header: ID, size (as a v2.4 synchsafe number), no flags.
    out.add(ByteVector("CTOC"));
    out.add(ID3v2::SynchData::fromUInt(static_cast<unsigned int>(size)));
    out.add(ByteVector(2, '\0'));
    out.add(start);
    // The count has one byte, and TagLib keeps its low eight bits.
    out.add(ByteVector(1, static_cast<char>(chapters & 0xFF)));
    for (std::size_t i = 0; i < chapters; ++i) {
        ByteVector child = chapterId(i);
        child.append(char(0));
        out.add(child);
    }
}

} // namespace

std::string chapterTitle(const std::string& path)
{
    SourceTags file(path);
    if (file->isValid()) {
        // ID3v2 first: it is what players show; ID3v1 titles are cut at 30 bytes.
        if (ID3v2::Tag* tag = file->ID3v2Tag(); tag && !tag->title().isEmpty())
            return tag->title().to8Bit(true);
        if (TagLib::ID3v1::Tag* tag = file->ID3v1Tag(); tag && !tag->title().isEmpty())
            return tag->title().to8Bit(true);
    }
    return fileStem(path);
}

std::string renderJoinTag(const std::string& firstPath, std::size_t chapters, std::uint32_t totalMs,
                          const std::function<Chapter(std::size_t index)>& chapter,
                          const std::function<void(std::string_view bytes)>& write)
{
    TagOutput out(write);
    out.add(std::string(ID3v2::Header::size(), '\0').data(), ID3v2::Header::size());
    {
        // The frames before the chapters, in the order a whole tag would hold them.
        ID3v2::Tag tag;
        {
            SourceTags first(firstPath);
            if (first->isValid()) {
                if (ID3v2::Tag* own = first->ID3v2Tag(); own && !own->isEmpty())
                    copyTextFrames(*own, tag);
                else if (TagLib::ID3v1::Tag* old = first->ID3v1Tag(); old && !old->isEmpty())
                    tag.setProperties(old->properties());
            }
        }
        tag.removeFrames("TLEN");
        tag.addFrame(textFrame("TLEN", String::number(static_cast<int>(totalMs))));

        for (ID3v2::Frame* frame : tag.frameList())
            out.addFrame(*frame);
    }
    addContents(out, chapters);

    // One chapter at a time: TagLib's frames cost far more memory than the bytes they render.
    for (std::size_t i = 0; i < chapters; ++i) {
        const Chapter part = chapter(i);
        ID3v2::FrameList embedded;
        embedded.append(textFrame("TIT2", String(part.title, String::UTF8)));
        // No byte offsets: players go by the times, and 0xFFFFFFFF says so.
        ID3v2::ChapterFrame frame(chapterId(i), part.startMs, part.endMs, 0xFFFFFFFF, 0xFFFFFFFF,
                                  embedded);
        out.addFrame(frame);
    }
    const std::string padding(paddingBytes, '\0');
    out.add(padding.data(), padding.size());
    out.flush();

    const std::uint64_t size = out.total() - ID3v2::Header::size();
    if (size > largestTag)
        return {};
    ID3v2::Header header;
    header.setMajorVersion(4);
    header.setTagSize(static_cast<unsigned int>(size));
    const ByteVector bytes = header.render();
    return std::string(bytes.data(), bytes.size());
}

} // namespace trackfuse::mp3tag
