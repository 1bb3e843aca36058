// The exercise as it is to be, for the browser tests: where everything stands, what
// it says, its colours, the grades, the keyboard order, taken from the facts the end-to-end tests
// share (tests/e2e/exercise.py, through facts.py), and what a screen reader is told. Nothing here
// is read from the program.
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const facts = JSON.parse(execFileSync('/usr/bin/python3', [join(dirname(fileURLToPath(import.meta.url)), 'facts.py')],
                                      { encoding: 'utf8' }));

// The client area, all the page shows: the outer size, since the browser draws no frame.
export const WINDOW = { width: 725, height: 482 };

export const { black: BLACK, blue: BLUE, red: RED, green: GREEN, tickGreen: TICK_GREEN, crossRed: CROSS_RED } = facts.colours;

// Answer buttons 1 to 12: question q has 2q-1 on the left and 2q on the right; both go to the
// question's gap when chosen.
export const CAPTIONS = facts.captions;
export const RIGHT = facts.right;  // each question's right word
export const GAPS = Object.fromEntries(Object.entries(facts.gaps).map(([q, [x, y]]) => [q, [x, y]]));
export const ANSWER_SIZE = facts.homes[1].slice(2);

export const questionOf = (button) => Math.ceil(button / 2);
export const partnerOf = (button) => (button % 2 ? button + 1 : button - 1);
export const home = (button) => facts.homes[button].slice(0, 2);

export const EXIT = facts.exit, OK = facts.ok, REVIEW = facts.review;
export const COMMANDS = facts.commands;
// Tab reaches the answer buttons in order, then "выход", "OK" and the review command.
export const TAB_ORDER = facts.tabOrder;

// The marks: both of question q on the same spot beside its sentence; a tick where it is right.
export const markAt = (q) => facts.marks[q];
export const GRADE_AT = facts.gradeAt;
export const gradeFor = (right) => facts.grades[right];

// Each label's text where it begins at start, with the grade's label, empty then.
export const LABELS = facts.labels.concat([['', GRADE_AT]]);

// What a screen reader is told of each answer button besides its word: its sentence as the board
// has it, the mark beside it after a review, and what a press does while the question is open.
export function sentence(q, word) {
  const [before, after] = facts.sentences[q];
  const middle = word || (before ? ', пропуск,' : 'пропуск,');
  const text = `${before}${word && before ? ' ' : ''}${middle} ${after}`;
  return /[.?!]$/.test(text) ? text : text + '.';
}

export const PRESS_HINT = 'Нажатие вставит это слово в пропуск.';

// The pupil's board, as the exercise's operations change it.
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
