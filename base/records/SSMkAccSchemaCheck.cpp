// The check of a whole table: its file walked physically, by the primary key and by every
// secondary key, with the attribute and referential checks of each row.

#include "base/records/SSMkAccSchema.h"
#include "base/values/SysFormat.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QLocale>

namespace {

QString grouped(int64_t n) { return FloatToStrNumber(TDecimalNumber::FromInt(n), 0); }

bool has(TCheckOptions options, TCheckOption o) { return options & CheckOption(o); }

// The dictionary the generic check records reach through their table descriptions.
TDictionary* g_checkDict = nullptr;

void resetRICheckBinding()
{
    TTableInfo& ri = RICheckRecordTableInfo();
    if (ri.info)
        ri.info->fRecordClass = nullptr;
    ri.info = nullptr;
}

// The checking record's file is closed for good when the check ends.
struct ForceCloseOnExit {
    TRecord* r;
    ~ForceCloseOnExit()
    {
        try {
            r->ForceClose();
        } catch (...) {
        }
    }
};

// Reports a finding: without handler it is raised; the handler may let it through or not.
void report(const TCheckEvent& handler, TRecord* rec, Exception& e, bool& skipTable, bool& stop)
{
    if (!handler)
        throw;
    skipTable = false;
    stop = false;
    handler(rec, e, skipTable, stop);
    if (skipTable || stop)
        throw;
}

} // namespace

void TTable::InternalCheck(TCheckOptions options, TRecord* rec, const TCheckEvent& handler)
{
    bool skipTable = true;
    bool stop = true;
    TWaitScope wait;
    try {
        TMkPB* pb = rec->GetPB();
        const int32_t n = pb->GetRecCount();
        const int32_t step = qBound(1, n / 1000, 10000);
        WaitIndicator().Init(0, n / step, QStringLiteral("Prüfe: ") + fName);
        pb->InclStatusFilter({9});

        auto attribCheck = [&] {
            try {
                rec->Validate();
            } catch (EValidationViolation& e) {
                e.SetMessage(rec->IdText() + QStringLiteral("\r\n") + e.Message());
                report(handler, rec, e, skipTable, stop);
            }
        };
        auto riCheck = [&] {
            try {
                rec->IntRICheckChange(has(options, coDenorm));
            } catch (EValidationViolation& e) {
                if (!handler) {
                    resetRICheckBinding();
                    throw;
                }
                e.SetMessage(rec->IdText() + QStringLiteral("\r\n") + pb->FriendlyKey() + QStringLiteral("\r\n")
                             + e.Message());
                skipTable = false;
                stop = false;
                handler(rec, e, skipTable, stop);
                resetRICheckBinding();
                if (skipTable || stop)
                    throw;
            }
        };
        auto walk = [&](int16_t firstOp, int16_t nextOp, const std::function<void()>& each) {
            int32_t count = 0;
            pb->Get(firstOp);
            while (pb->status() == 0) {
                ++count;
                if (count % step == 0)
                    WaitIndicator().Info(count / step, QString());
                each();
                pb->Get(nextOp);
            }
            return count;
        };

        bool earlierPass = false;
        if (has(options, coPhysical)) {
            WaitIndicator().Info(0, QStringLiteral("Physisch"));
            const int32_t count = walk(33, 24, [&] {
                pb->GetDirect(pb->GetPosition());
                if (has(options, coAttribs))
                    attribCheck();
            });
            if (count != n) {
                EValidationViolation e(QStringLiteral("%1 Datensätze in Tabelle '%2' erwartet, %3 gelesen.")
                                           .arg(grouped(n), fName, grouped(count)));
                if (!handler)
                    throw e;
                skipTable = false;
                stop = false;
                handler(rec, e, skipTable, stop);
                if (skipTable || stop)
                    throw e;
            }
            earlierPass = true;
        }
        if (has(options, coPrimary) && !fIndices.empty()) {
            WaitIndicator().Info(0, QStringLiteral("Primärschlüssel"));
            pb->SetKeyNo(int8_t(fIndices[0]->fNo));
            const bool attribs = !earlierPass && has(options, coAttribs);
            walk(12, 6, [&] {
                if (attribs)
                    attribCheck();
                if (has(options, coRI))
                    riCheck();
            });
            earlierPass = true;
        }
        if (has(options, coSecondary)) {
            for (size_t i = 1; i < fIndices.size(); ++i) {
                const TIndex* index = fIndices[i];
                WaitIndicator().Info(0, QStringLiteral("Sekundärschlüssel ")
                                            + (index->fName.isEmpty() ? QString::number(index->fNo) : index->fName));
                pb->SetKeyNo(int8_t(index->fNo));
                const bool attribs = !earlierPass && has(options, coAttribs);
                walk(12, 6, [&] {
                    if (attribs)
                        attribCheck();
                });
                earlierPass = true;
            }
        }
    } catch (EMkError& e) {
        if (!handler)
            throw;
        skipTable = true;
        stop = false;
        handler(rec, e, skipTable, stop);
        if (stop)
            throw;
    } catch (Exception&) {
        if (stop)
            throw;
    }
}

void TTable::Check(TCheckOptions options, TDictionary* dictionary, const TCheckEvent& handler)
{
    // The catalogue classes (the enumeration table among them) answer for this dictionary now.
    TDictionary* const previousCatalogue = CatalogueDictionary();
    struct RestoreCatalogue {
        TDictionary* previous;
        ~RestoreCatalogue() { SetCatalogueDictionary(previous); }
    } restoreCatalogue {previousCatalogue};
    SetCatalogueDictionary(dictionary);

    // A table left bound to a generic class (a named access used it) has no class of its own: that
    // class's shared description may stand for another table by now.
    const bool ownClass = fRecordClass && fRecordClass != TNamedRecord::StaticClass()
        && fRecordClass != TCheckRecord::StaticClass() && fRecordClass != TRICheckRecord::StaticClass();
    if (ownClass) {
        std::unique_ptr<TRecord> rec(fRecordClass->Create());
        rec->SetDictionary(dictionary);
        ForceCloseOnExit close {rec.get()};
        InternalCheck(options, rec.get(), handler);
        return;
    }

    TTableInfo& slot = CheckRecordTableInfo();
    TTableInfo& riSlot = RICheckRecordTableInfo();
    struct Unbind {
        TTable* table;
        ~Unbind()
        {
            table->fRecordClass = nullptr;
            for (TTableInfo* ti : {&CheckRecordTableInfo(), &RICheckRecordTableInfo()}) {
                ti->info = nullptr;
                ti->name.clear();
                ti->db = nullptr;
                std::fill(std::begin(ti->ownerName), std::end(ti->ownerName), u'\0');
            }
            g_checkDict = nullptr;
        }
    } unbind {this};
    g_checkDict = dictionary;
    slot.name = fName;
    slot.info = nullptr;
    slot.db = &g_checkDict;
    riSlot.db = &g_checkDict;

    QString owner;
    {
        TDDDOwner o;
        o.SetDictionary(dictionary);
        TMkPB* pb = o.GetPB();
        pb->SetStatusFilter({4});
        o.SetKeyLocation(fLocation);
        pb->Get(5);
        if (pb->status() == 0)
            owner = o.GetName();
        else if (GetDictionary())
            owner = DDFOwnerName();
    }
    std::fill(std::begin(slot.ownerName), std::end(slot.ownerName), u'\0');
    for (int i = 0; i < qMin<int>(int(owner.size()), 8); ++i)
        slot.ownerName[i] = owner[i].unicode();

    std::unique_ptr<TRecord> rec = std::make_unique<TCheckRecord>();
    ForceCloseOnExit close {rec.get()};
    InternalCheck(options, rec.get(), handler);
}
