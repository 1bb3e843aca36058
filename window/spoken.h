#pragma once

// What the window tells a screen reader beyond its controls' names: which sentence an answer
// button belongs to and what a press of it does, what was chosen, the grade and the review, and
// which language each text is in. Every sentence is made from the layout's labels and the answer
// board, in the words the window shows; none of it gives away which word is right. All texts are
// UTF-8. Nothing here shows on the screen or changes a board.

#include "board.h"

#include <string>
#include <string_view>

namespace layout {
enum class Glyph;
}

namespace spoken {

// Question `question`'s sentence (1 to 6), its words left to right as the window shows them, with
// `word` in its gap, or the gap named as such where `word` is empty.
std::string sentence(int question, std::string_view word);

// What answer button `button` (1 to 12) says along with its word: its sentence as the board has
// it, the mark the review has put beside it, and, while its question is open, what a press does.
std::string description(int button, const quiz::Board& board);

// The mark's name, for a screen reader that cannot see the picture.
std::string markName(layout::Glyph glyph);

// The language a text of the window is in: the German texts are plain ASCII ("de"); the Russian
// ones, and the grade's place while it is still empty, are not ("ru").
const char* language(std::string_view text);

// What has just been done to the board, for a screen reader to be told of at once.
struct News {
    enum What { Nothing, Answer, Grade, Review } what = Nothing;
    int button = 0;  // the answer button pressed, for Answer
};

// What a screen reader says of the news: the completed sentence after an answer, the grade text
// after a grading, every sentence with its mark after a review; empty for Nothing.
std::string announcement(News news, const quiz::Board& board);

}  // namespace spoken
