#pragma once
// The record classes of the test database: its generated layouts as they are.

#include "datamodel/layouts/DPerfBase.h"

using TArtStat = DPerfBase::TBaseArtStat;
using TKundStat = DPerfBase::TBaseKundStat;
using TLagStat = DPerfBase::TBaseLagStat;
using TReKopf = DPerfBase::TBaseReKopf;
using TRePos = DPerfBase::TBaseRePos;
using TSnStat = DPerfBase::TBaseSnStat;
using TWgrStat = DPerfBase::TBaseWgrStat;
