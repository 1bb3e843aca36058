// The exercise as its description has it, written out for the browser tests: where everything
// stands, what it says, its colours, the grades, the keyboard order, and what a screen reader is
// told. Nothing here is read from the program.

export const WINDOW = { width: 725, height: 482 };  // the client area, all the page shows

export const BLACK = [0, 0, 0], BLUE = [0, 0, 255], RED = [255, 0, 0], GREEN = [0, 128, 0];
export const TICK_GREEN = [0, 255, 0], CROSS_RED = [255, 0, 0];

// Answer buttons 1 to 12: question q has 2q-1 on the left at (72, y) and 2q on the right at
// (184, y), y = 72 + 64 (q-1); both go to the question's gap when chosen.
export const CAPTIONS = ['ist', 'sind', 'ist', 'sind', 'ist', 'sind', 'ist', 'sind', 'Ja', 'Nein', 'Ja', 'Nain'];
export const GAPS = { 1: [120, 40], 2: [120, 104], 3: [72, 168], 4: [72, 232], 5: [72, 296], 6: [72, 360] };
export const RIGHT = [1, 4, 5, 8, 10, 11];  // each question's right word
export const ANSWER_SIZE = [65, 17];

export const questionOf = (button) => Math.ceil(button / 2);
export const partnerOf = (button) => (button % 2 ? button + 1 : button - 1);
export const home = (button) => [button % 2 ? 72 : 184, 72 + 64 * (questionOf(button) - 1)];

export const EXIT = 'выход', OK = 'OK', REVIEW = 'просмотреть ошибки';
export const COMMANDS = {
  [EXIT]: [632, 392, 75, 25],
  [OK]: [328, 392, 75, 25],
  [REVIEW]: [416, 392, 209, 25],
};
// Tab reaches the answer buttons in order, then "выход", "OK" and the review command.
export const TAB_ORDER = [...CAPTIONS.keys()].map((i) => i + 1).concat([EXIT, OK, REVIEW]);

// The marks: both of question q on (344, 40 + 64 (q-1)), 23 x 22; a tick where it is right.
export const markAt = (q) => [344, 40 + 64 * (q - 1), 23, 22];
export const GRADE_AT = [464, 200];

export function gradeFor(right) {
  if (right === 6) return 'ОТЛИЧНО!';
  if (right === 5) return 'ХОРОШО!';
  if (right >= 3) return 'УДОВЛЕТВОРИТЕЛЬНО!';
  return 'НЕУДОВЛЕТВОРИТЕЛЬНО!';
}

// What a screen reader is told of each answer button besides its word: its sentence as the board
// has it, the mark beside it after a review, and what a press does while the question is open.
const SENTENCES = {
  1: ['Das', 'Anna'], 2: ['Das', 'Rudi und Otto'], 3: ['', 'das Uli?'], 4: ['', 'das Lene und Anton?'],
  5: ['', 'das ist nicht Ada.'], 6: ['', 'das ist Hanna.'],
};

export function sentence(q, word) {
  const [before, after] = SENTENCES[q];
  const middle = word || (before ? ', пропуск,' : 'пропуск,');
  const text = `${before}${word && before ? ' ' : ''}${middle} ${after}`;
  return /[.?!]$/.test(text) ? text : text + '.';
}

export const PRESS_HINT = 'Нажатие вставит это слово в пропуск.';

// The pupil's board, as the description's operations change it.
export class Board {
  constructor() {
    this.chosen = {};  // question -> the button chosen
    this.marks = {};   // question -> 'Верно.' or 'Ошибка.'
    this.graded = false;
    this.grade = '';
  }

  visible(control) {
    if (control === REVIEW) return this.graded;
    if (typeof control === 'string') return true;
    return this.chosen[questionOf(control)] !== partnerOf(control);
  }

  where(button) {
    return this.chosen[questionOf(button)] === button ? GAPS[questionOf(button)] : home(button);
  }

  rect(control) {
    if (typeof control === 'string') return COMMANDS[control];
    return [...this.where(control), ...ANSWER_SIZE];
  }

  right() {
    return Object.values(this.chosen).filter((b) => RIGHT.includes(b)).length;
  }

  // What pressing the control does; what a screen reader is told at once, if anything.
  press(control) {
    if (!this.visible(control)) return null;
    if (typeof control === 'number') {
      const q = questionOf(control);
      if (!this.chosen[q]) this.chosen[q] = control;
      return `Предложение ${q}. ${sentence(q, CAPTIONS[this.chosen[q] - 1])}`;
    }
    if (control === OK) {
      this.graded = true;
      this.grade = gradeFor(this.right());
      return this.grade;
    }
    if (control === REVIEW) {
      for (let q = 1; q <= 6; ++q)
        this.marks[q] = RIGHT.includes(this.chosen[q]) ? 'Верно.' : (this.marks[q] || 'Ошибка.');
      return [1, 2, 3, 4, 5, 6].map((q) => this.line(q)).join(' ');
    }
    return null;
  }

  line(q) {
    const button = this.chosen[q];
    const text = `Предложение ${q}. ${sentence(q, button ? CAPTIONS[button - 1] : '')}`;
    return this.marks[q] ? `${text} ${this.marks[q]}` : text;
  }

  // Every button the keyboard reaches, in order, with what a screen reader is told of it.
  spoken() {
    return TAB_ORDER.filter((c) => this.visible(c)).map((c) => {
      if (typeof c === 'string') return { name: c, description: '' };
      const q = questionOf(c);
      return { name: CAPTIONS[c - 1], description: this.line(q) + (this.chosen[q] ? '' : ' ' + PRESS_HINT) };
    });
  }

  // Which marks show, as (question, tick?) pairs: a later right mark lies above the wrong one.
  shownMarks() {
    return Object.entries(this.marks).map(([q, m]) => [Number(q), m === 'Верно.']);
  }
}
