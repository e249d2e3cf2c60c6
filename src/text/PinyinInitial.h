#pragma once

#include <string>
#include <string_view>

// The lower-case pinyin initial of the first reading of the GB2312 Chinese character that text begins with
// (lead byte 0xB0..0xF7, trail byte 0xA1..0xFE): one of b p m f d t n l g k h j q x zh ch sh r z c s y w, or
// for a syllable without an initial consonant its final (a ai an ang ao e ei en er o ou). "" for any other
// text, for the radicals and components that serve only as parts of other characters (丶, 亻, 氵 ...) and for
// the unassigned positions.
std::string GetPinyinInitial(std::string_view text);
