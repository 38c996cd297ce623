#pragma once
// The businesses of the beverage tax: their code, description and the four G/L accounts their
// revenue and taxes are booked on. The beverage-tax page chooses its business range here.

#include "app/masterdata/FBereich.h"

#include <array>
#include <memory>

class TfmGSBetriebD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmGSBetriebD(QWidget* owner = nullptr);
    ~TfmGSBetriebD() override;

    // "&Erlös Sammelkonto:", "&Erlös Getränkesteuer", "&Erlös Eissteuer:", "&Erlös Bedienung:".
    std::array<std::unique_ptr<TBereichKontoFeld>, 4> edKonten {};
};

class TfmGSBetriebB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmGSBetriebB(QWidget* owner = nullptr);
};

namespace GSBetrieb {
// The main window's "&Betriebe..." and the list's quick search by code.
void Installieren();
void Entfernen();
} // namespace GSBetrieb
