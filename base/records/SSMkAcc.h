#pragma once
// The record access layer: everything of the designed unit SSMkAcc in one include.

#include "base/records/Filters.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/MkIDProx.h"
#include "base/records/MkTypes.h"
#include "base/records/PelkitServicesIntf.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccPool.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccStatus.h"
#include "base/records/SSTypes.h"
