#include "mp3tag/JoinTag.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/chapterframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/tbytevectorlist.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>

#include <string_view>

namespace trackfuse::mp3tag {

namespace {

using TagLib::ByteVector;
using TagLib::String;
namespace ID3v2 = TagLib::ID3v2;

// Tags only: the audio is scanned by our own code, so TagLib need not read any frame.
TagLib::MPEG::File openTags(const std::string& path)
{
    return TagLib::MPEG::File(path.c_str(), false);
}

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

} // namespace

std::string chapterTitle(const std::string& path)
{
    TagLib::MPEG::File file = openTags(path);
    if (file.isValid()) {
        // ID3v2 first: it is what players show; ID3v1 titles are cut at 30 bytes.
        if (ID3v2::Tag* tag = file.ID3v2Tag(); tag && !tag->title().isEmpty())
            return tag->title().to8Bit(true);
        if (TagLib::ID3v1::Tag* tag = file.ID3v1Tag(); tag && !tag->title().isEmpty())
            return tag->title().to8Bit(true);
    }
    return fileStem(path);
}

std::string renderJoinTag(const std::string& firstPath, const std::vector<Chapter>& chapters,
                          std::uint32_t totalMs)
{
    ID3v2::Tag tag;
    {
        TagLib::MPEG::File first = openTags(firstPath);
        if (first.isValid()) {
            if (ID3v2::Tag* own = first.ID3v2Tag(); own && !own->isEmpty())
                copyTextFrames(*own, tag);
            else if (TagLib::ID3v1::Tag* old = first.ID3v1Tag(); old && !old->isEmpty())
                tag.setProperties(old->properties());
        }
    }
    tag.removeFrames("TLEN");
    tag.addFrame(textFrame("TLEN", String::number(static_cast<int>(totalMs))));

    // Given whole to the frame: adding children one by one costs time in the square of their
    // number.
    TagLib::ByteVectorList children;
    for (std::size_t i = 0; i < chapters.size(); ++i)
        children.append(chapterId(i));
    auto* contents = new ID3v2::TableOfContentsFrame(ByteVector("toc"), children);
    contents->setIsTopLevel(true);
    contents->setIsOrdered(true);
    tag.addFrame(contents);

    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const Chapter& chapter = chapters[i];
        ID3v2::FrameList embedded;
        embedded.append(textFrame("TIT2", String(chapter.title, String::UTF8)));
        // No byte offsets: players go by the times, and 0xFFFFFFFF says so.
        tag.addFrame(new ID3v2::ChapterFrame(chapterId(i), chapter.startMs, chapter.endMs,
                                             0xFFFFFFFF, 0xFFFFFFFF, embedded));
    }
    const ByteVector bytes = tag.render(ID3v2::v4);
    return std::string(bytes.data(), bytes.size());
}

} // namespace trackfuse::mp3tag
