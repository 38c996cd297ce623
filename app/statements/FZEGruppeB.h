#pragma once
// The groups of the statement automation's booking templates: code and description, listed by
// code; a template's group field picks from this list.

#include "app/masterdata/FCodeTabellen.h"

class TfmZEGruppeD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmZEGruppeD(QWidget* owner = nullptr);
};

class TfmZEGruppeB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmZEGruppeB(QWidget* owner = nullptr);
};
