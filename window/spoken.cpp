#include "spoken.h"

#include "layout.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace spoken {

namespace {

const QString gapWord = QStringLiteral("пропуск");
const QString pressHint = QStringLiteral("Нажатие вставит это слово в пропуск.");

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const quiz::Question& question(int n) { return quiz::questions.at(static_cast<std::size_t>(n - 1)); }

int questionOfButton(int button) { return static_cast<int>(&quiz::questionOf(button) - quiz::questions.data()) + 1; }

struct Word {
    int left;
    QString text;
};

// The labels on a question's sentence row, left to right: its number first, then the words.
std::vector<Word> rowLabels(int n)
{
    std::vector<Word> labels;
    for (const layout::Row& row : layout::controls)
        if (std::holds_alternative<TLabel* TForm1::*>(row.control) && row.shows.what == layout::Shows::Nothing
            && row.top == question(n).gap.y)
            labels.push_back({row.left, QString::fromUtf8(row.caption)});
    std::sort(labels.begin(), labels.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
    return labels;
}

QString numbered(int n, const QString& text)
{
    return QStringLiteral("Предложение %1. %2").arg(rowLabels(n).front().text, text);
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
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
QString markSeen(int n, const quiz::Board& board)
{
    for (int mark : {question(n).rightMark, question(n).wrongMark})
        if (board.markVisible(mark))
            return capitalised(markName(glyphOf(mark))) + QLatin1Char('.');
    return {};
}

QString withMark(int n, const quiz::Board& board)
{
    QString line = numbered(n, sentence(n, chosenWord(n, board)));
    if (const QString mark = markSeen(n, board); !mark.isEmpty())
        line += QLatin1Char(' ') + mark;
    return line;
}

}  // namespace

QString sentence(int n, std::string_view word)
{
    std::vector<Word> words = rowLabels(n);
    words.erase(words.begin());  // the number
    const bool open = word.empty();
    const auto after = std::upper_bound(words.begin(), words.end(), question(n).gap.x,
                                        [](int x, const Word& w) { return x < w.left; });
    const auto gap = words.insert(after, {question(n).gap.x, open ? gapWord : qs(word)});
    if (open) {
        // Said with a pause on either side, as one reads a gap out.
        if (gap != words.begin())
            std::prev(gap)->text += QLatin1Char(',');
        if (std::next(gap) != words.end())
            gap->text += QLatin1Char(',');
    }
    QStringList texts;
    for (const Word& w : words)
        texts << w.text;
    QString text = texts.join(QLatin1Char(' '));
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('?')) && !text.endsWith(QLatin1Char('!')))
        text += QLatin1Char('.');
    return text;
}

QString description(int button, const quiz::Board& board)
{
    const int n = questionOfButton(button);
    QString text = withMark(n, board);
    if (board.answerOf(n) == quiz::Answer::None)
        text += QLatin1Char(' ') + pressHint;
    return text;
}

QString markName(layout::Glyph glyph)
{
    return glyph == layout::Glyph::Tick ? QStringLiteral("верно") : QStringLiteral("ошибка");
}

QString announcement(News news, const quiz::Board& board)
{
    switch (news.what) {
    case News::Answer: {
        const int n = questionOfButton(news.button);
        return numbered(n, sentence(n, chosenWord(n, board)));
    }
    case News::Grade:
        return qs(board.gradeText());
    case News::Review: {
        QStringList lines;
        for (int n = 1; n <= quiz::QuestionCount; ++n)
            lines << withMark(n, board);
        return lines.join(QLatin1Char(' '));
    }
    case News::Nothing:
        break;
    }
    return {};
}

}  // namespace spoken
