// accesskey.h - captions that mark an access key with '&', as both toolkits
// write them, and the text a screen reader or a text measure takes of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The caption without its marks: "&&" stands for "&", any other "&" marks
// the access key and is dropped, as is one at the very end. For captions in
// any character type: Qt's are UTF-16, the Windows build's wide, and the
// mark is the same character in each.
template <typename Char>
std::basic_string<Char> withoutAccessKey(std::basic_string_view<Char> caption)
{
    std::basic_string<Char> text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == Char('&') && ++i == caption.size())
            break;
        text += caption[i];
    }
    return text;
}
