#pragma once
// The output media a list can be sent through: the list "Ausgabemedien", which is also the
// lookup of every medium field, and the medium's detail. Media below code 100 are the system's.

#include "app/masterdata/FSystemCodeTabelle.h"

class TfmAusgabemediumD : public TfmSystemCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmAusgabemediumD(QWidget* owner = nullptr);
};

class TfmAusgabemediumB : public TfmSystemCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmAusgabemediumB(QWidget* owner = nullptr);
};

class QLineEdit;

// The media as a selection at the code field, opened at the code it holds; the chosen medium's
// code, or -1 when the user cancelled.
int32_t AusgabemediumWaehlen(QLineEdit* code);

namespace codetabellen {
extern const TCodeTabelle Ausgabemedium;
}
