#pragma once

// The exercise's one window: six gap sentences with their answer buttons, the marks of the review,
// the grade, and the three commands. It builds itself from the layout table and, after every
// click, shows the whole answer board at once.

#include "board.h"
#include "controls.h"
#include "form.h"
#include "spoken.h"

class TForm1 : public TForm {
public:
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label14;
    TLabel* Label15;
    TLabel* Label16;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TBitBtn* BitBtn3;
    TBitBtn* BitBtn4;
    TBitBtn* BitBtn5;
    TBitBtn* BitBtn6;
    TBitBtn* BitBtn7;
    TBitBtn* BitBtn8;
    TBitBtn* BitBtn9;
    TBitBtn* BitBtn10;
    TBitBtn* BitBtn11;
    TBitBtn* BitBtn12;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    TSpeedButton* SpeedButton7;
    TSpeedButton* SpeedButton8;
    TSpeedButton* SpeedButton9;
    TSpeedButton* SpeedButton10;
    TSpeedButton* SpeedButton11;
    TSpeedButton* SpeedButton12;
    TButton* Button1;
    TButton* Button2;
    TLabel* Label17;
    TButton* Button3;

    void BitBtn1Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void BitBtn4Click(TObject* Sender);
    void BitBtn5Click(TObject* Sender);
    void BitBtn6Click(TObject* Sender);
    void BitBtn7Click(TObject* Sender);
    void BitBtn8Click(TObject* Sender);
    void BitBtn9Click(TObject* Sender);
    void BitBtn10Click(TObject* Sender);
    void BitBtn11Click(TObject* Sender);
    void BitBtn12Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);

    TForm1();

    const quiz::Board& Board() const { return board; }

private:
    void Answer(int button);
    // Shows the whole board, and tells a screen reader what it would not notice by itself.
    void ShowBoard(spoken::News news = {});

    quiz::Board board;
};

extern TForm1* Form1;
