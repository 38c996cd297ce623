#pragma once
// Two small tables of the in-house administration: the yearly price indexes and the industries of
// the homepage. Their forms behave as the code tables' forms do.

#include "app/masterdata/FCodeTabellen.h"

class TfmPrIndexD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmPrIndexD(QWidget* owner = nullptr);
};

class TfmPrIndexB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmPrIndexB(QWidget* owner = nullptr);
};

class TfmHomepageBrancheD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmHomepageBrancheD(QWidget* owner = nullptr);
};

class TfmHomepageBrancheB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmHomepageBrancheB(QWidget* owner = nullptr);
};

namespace codetabellen {
extern const TCodeTabelle PrIndex, HomepageBranche;
}
