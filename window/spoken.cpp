#include "spoken.h"

#include "layout.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace spoken {

namespace {

constexpr std::string_view gapWord = "пропуск";
constexpr std::string_view pressHint = "Нажатие вставит это слово в пропуск.";

const quiz::Question& question(int n) { return quiz::questions.at(static_cast<std::size_t>(n - 1)); }

int questionOfButton(int button) { return static_cast<int>(&quiz::questionOf(button) - quiz::questions.data()) + 1; }

struct Word {
    int left;
    std::string text;
};

// The labels on a question's sentence row, left to right: its number first, then the words.
std::vector<Word> rowLabels(int n)
{
    std::vector<Word> labels;
    for (const layout::Row& row : layout::controls)
        if (std::holds_alternative<TLabel* TForm1::*>(row.control) && row.shows.what == layout::Shows::Nothing
            && row.top == question(n).gap.y)
            labels.push_back({row.left, row.caption});
    std::sort(labels.begin(), labels.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
    return labels;
}

std::string numbered(int n, const std::string& text)
{
    return "Предложение " + rowLabels(n).front().text + ". " + text;
}

// The text with its first letter a capital; the names of the marks are Russian words, whose
// small letters а to я lie in two runs of UTF-8 two bytes long.
std::string capitalised(std::string text)
{
    if (text.size() < 2)
        return text;
    auto lead = static_cast<unsigned char>(text[0]);
    auto tail = static_cast<unsigned char>(text[1]);
    if (lead == 0xD0 && tail >= 0xB0 && tail <= 0xBF)
        text[1] = static_cast<char>(tail - 0x20);  // а..п
    else if (lead == 0xD1 && tail >= 0x80 && tail <= 0x8F) {
        text[0] = static_cast<char>(0xD0);  // р..я
        text[1] = static_cast<char>(tail + 0x20);
    }
    return text;
}

layout::Glyph glyphOf(int mark)
{
    for (const layout::Row& row : layout::controls)
        if (row.shows.what == layout::Shows::Mark && row.shows.number == mark)
            return row.glyph;
    return layout::Glyph::None;
}

std::string_view chosenWord(int n, const quiz::Board& board)
{
    switch (board.answerOf(n)) {
    case quiz::Answer::Left:
        return question(n).leftWord;
    case quiz::Answer::Right:
        return question(n).rightWord;
    case quiz::Answer::None:
        break;
    }
    return {};
}

// The mark that is seen beside a question, as a sentence; the right one lies above the wrong one.
std::string markSeen(int n, const quiz::Board& board)
{
    for (int mark : {question(n).rightMark, question(n).wrongMark})
        if (board.markVisible(mark))
            return capitalised(markName(glyphOf(mark))) + '.';
    return {};
}

std::string withMark(int n, const quiz::Board& board)
{
    std::string line = numbered(n, sentence(n, chosenWord(n, board)));
    if (const std::string mark = markSeen(n, board); !mark.empty())
        line += ' ' + mark;
    return line;
}

bool endsSentence(const std::string& text)
{
    return !text.empty() && (text.back() == '.' || text.back() == '?' || text.back() == '!');
}

}  // namespace

std::string sentence(int n, std::string_view word)
{
    std::vector<Word> words = rowLabels(n);
    words.erase(words.begin());  // the number
    const bool open = word.empty();
    const auto after = std::upper_bound(words.begin(), words.end(), question(n).gap.x,
                                        [](int x, const Word& w) { return x < w.left; });
    const auto gap = words.insert(after, {question(n).gap.x, std::string(open ? gapWord : word)});
    if (open) {
        // Said with a pause on either side, as one reads a gap out.
        if (gap != words.begin())
            std::prev(gap)->text += ',';
        if (std::next(gap) != words.end())
            gap->text += ',';
    }
    std::string text;
    for (const Word& w : words)
        text += (text.empty() ? "" : " ") + w.text;
    if (!endsSentence(text))
        text += '.';
    return text;
}

std::string description(int button, const quiz::Board& board)
{
    const int n = questionOfButton(button);
    std::string text = withMark(n, board);
    if (board.answerOf(n) == quiz::Answer::None)
        text += " " + std::string(pressHint);
    return text;
}

std::string markName(layout::Glyph glyph)
{
    return glyph == layout::Glyph::Tick ? "верно" : "ошибка";
}

const char* language(std::string_view text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !text.empty() && ascii ? "de" : "ru";
}

std::string announcement(News news, const quiz::Board& board)
{
    switch (news.what) {
    case News::Answer: {
        const int n = questionOfButton(news.button);
        return numbered(n, sentence(n, chosenWord(n, board)));
    }
    case News::Grade:
        return std::string(board.gradeText());
    case News::Review: {
        std::string lines;
        for (int n = 1; n <= quiz::QuestionCount; ++n) {
            if (n > 1)
                lines += ' ';
            lines += withMark(n, board);
        }
        return lines;
    }
    case News::Nothing:
        break;
    }
    return {};
}

}  // namespace spoken
