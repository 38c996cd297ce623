/*
 * Keeps the window settings of a user: position, list-view columns with colour rules, index name
 * and two blocks of raw bytes. TFormStates holds one TFormState per name, sorted without regard to
 * case, and reads older stream versions but writes only 2.0. LoadFormProfiles fills the shared
 * PersistentFormStates, open forms work on its states, and SaveFormProfiles writes back those
 * marked as touched. The colour rules are evaluated per row: GetColor and GetHintText prepare one
 * reusable formula and let VisitColumnRules choose the rule that applies.
 */
#include "base/forms/FormStates.h"

#include "base/forms/ProfileMgr.h"
#include "base/forms/WaitProxy.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAcc.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/values/Formula.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileDevice>

#include <algorithm>

// Null until LoadFormProfiles has run and again after FreeFormProfiles.
TFormStates* PersistentFormStates = nullptr;
IFormRights* RightsMgr = nullptr;
IDataRestrictions* DataRestrictionsMgr = nullptr;
int RightsUserID = 0;
QString RightsUserName;

namespace {

const QByteArray kHeaderPrefix = "Pelkit FormState ";
const QByteArray kHeader20 = "Pelkit FormState 2.0";
const QByteArray kCustomInfo1 = "CustomInfo 001";
const QByteArray kCustomInfo2 = "CustomInfo 002";
const QByteArray kAMInfo = "AMInfo001";
const QString kSeparator = QStringLiteral("$$Separator$$");

// Header "Pelkit FormState 1.1" ... "2.0" as 11 ... 20; 0 for anything else.
int HeaderVersion(const QByteArray& header)
{
    // The prefix is 17 characters long and the version 3. "Pelkit FormState 1.6" leaves "1.6"
    // after the prefix and gives 10 + 6 = 16, while "1.0" is refused.
    if (header.size() != 20 || !header.startsWith(kHeaderPrefix))
        return 0;
    const QByteArray v = header.mid(17);
    if (v == "2.0")
        return 20;
    if (v.size() == 3 && v[0] == '1' && v[1] == '.' && v[2] >= '1' && v[2] <= '9')
        return 10 + (v[2] - '0');
    return 0;
}

// Length first, then the bytes; ReadStream reads the same layout back.
void WriteBytes(const QByteArray& data, QIODevice& stream)
{
    WriteLongintToStream(int32_t(data.size()), stream);
    if (!data.isEmpty())
        WriteBufferToStream(stream, data.constData(), data.size());
}

void ResetBuffer(QBuffer& buffer, QByteArray& data, const QByteArray& bytes)
{
    // QBuffer ignores setBuffer while it is open, so it has to be closed first. Afterwards the
    // buffer works directly on data and stands at position 0.
    buffer.close();
    data = bytes;
    buffer.setBuffer(&data);
    buffer.open(QIODevice::ReadWrite);
}

bool ColumnsMatch(const TMkCListViewColumn& mine, const TMkCListViewColumn& other)
{
    if (mine.PropName != other.PropName)
        return false;
    // An OrigColumn of -1 in other means that its origin is unknown, and the property name alone
    // decides. The reverse does not hold: -1 in mine does not match a known column in other.
    return other.OrigColumn == -1 || mine.OrigColumn == other.OrigColumn;
}

} // namespace

// ------------------------------------------------------------------ colour rules

TRuleFormula::TRuleFormula() = default;
TRuleFormula::~TRuleFormula() = default;

// Makes the formula ready for one row. Building it is the costly part, so it is kept from row to
// row and rebuilt only when the class or the "System" object is a different one.
void TRuleFormula::Prepare(TInstance instance)
{
    const TInstance system = TValueFilter::FExpressionContext();
    if (!fFormula || fClass != instance.Class || fSystem.Ptr != system.Ptr || fSystem.Class != system.Class) {
        fFormula = std::make_unique<TFormula>();
        fClass = instance.Class;
        fSystem = system;
        if (system)
            fFormula->AddSimpleObject(QStringLiteral("System"), system);
        QString name;
        if (instance.Class && instance.Class->InheritsFrom(TRecord::StaticClass()))
            name = static_cast<const TRecordClassInfo*>(instance.Class)->GetTableName();
        // The callback keeps this pointer and fetches the instance only when the formula asks for
        // it. The object must therefore stay at its address as long as its formula lives.
        TRuleFormula* self = this;
        fFormula->AddCalculatedObject(name, instance.Class, [self](const QString&, TInstance& inst, TPropCache*& cache) {
            inst = self->fCurrent;
            cache = nullptr;
        });
    }
    // Set on each call, also when the formula is reused; otherwise the rules would still be
    // evaluated for the previous row.
    fCurrent = instance;
}

// Prepare must have been called before. A condition that fails to parse or evaluate, or whose
// result is not Boolean, counts as not fulfilled, so a faulty rule has no effect on the list.
bool TRuleFormula::ConditionHolds(const QString& condition)
{
    try {
        fFormula->SetFormula(condition);
        fFormula->Parse();
        fFormula->Eval();
        if (fFormula->ResultType() != ftBoolean)
            return false;
        auto* b = dynamic_cast<TValueOrd*>(fFormula->Result());
        return b && b->GetAsLongint() != 0;
    } catch (const Exception&) {
        return false;
    }
}

// Works like ConditionHolds but wants a string as result. If it returns false through a wrong type
// or an error in parsing or evaluation, text keeps its old value.
bool TRuleFormula::HintText(const QString& formula, QString& text)
{
    try {
        fFormula->SetFormula(formula);
        fFormula->Parse();
        fFormula->Eval();
        if (fFormula->ResultType() != ftString)
            return false;
        text = fFormula->Result()->GetAsString();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Goes through the columns from the left and through the rules of each from last to first,
// applying at most one per column. Rules for the entire row count from any column until one has
// applied; after that only rules of col itself do. Example with col 2: a row rule in column 0
// applies first, then a rule of column 2 applies and overwrites its values, so the cell's own rule
// wins.
bool VisitColumnRules(TRuleFormula& rules, int columnCount, int col, bool hintsOnly,
                      const std::function<int(int column)>& ruleCount,
                      const std::function<const TMkColorRule&(int column, int rule)>& ruleAt,
                      const std::function<bool(const TMkColorRule&)>& apply)
{
    bool result = false;
    bool rowRuleApplied = false;
    for (int c = 0; c < columnCount; ++c) {
        bool appliedHere = false;
        for (int i = ruleCount(c); i-- > 0 && !appliedHere;) {
            const TMkColorRule& e = ruleAt(c, i);
            if (e.Condition.isEmpty() || (hintsOnly && e.HintText.isEmpty()))
                continue;
            const bool rowRule = e.EntireRow && !rowRuleApplied;
            if (!rowRule && c != col)
                continue;
            if (!rules.ConditionHolds(e.Condition))
                continue;
            // A refusal by apply, such as a hint that cannot be evaluated, lets the next rule of
            // the column have its turn.
            if (!apply(e))
                continue;
            appliedHere = true;
            result = true;
            rowRuleApplied = rowRuleApplied || e.EntireRow;
        }
        // Once something has applied at or to the right of col, later columns may no longer
        // overwrite it. A row rule in column 3 thus counts for column 2 only if no rule applied
        // there.
        if (appliedHere && c >= col)
            break;
    }
    return result;
}

// ------------------------------------------------------------------ list-view profiles

TMkCListViewInfo::TMkCListViewInfo(TFormState* formState) : FFormState(formState) { }
TMkCListViewInfo::~TMkCListViewInfo() = default;

// A cheap test that lets lists without rules get by without building a formula.
bool TMkCListViewInfo::HasRules(bool hintsOnly) const
{
    for (const TMkCListViewColumn& c : Columns)
        for (const TMkColorRule& r : c.ColorRules)
            if (!r.Condition.isEmpty() && (!hintsOnly || !r.HintText.isEmpty()))
                return true;
    return false;
}

TRuleFormula& TMkCListViewInfo::Rules(TInstance instance)
{
    // Prepare makes a new formula when the record class or the "System" object changed.
    if (!fRules)
        fRules = std::make_unique<TRuleFormula>();
    fRules->Prepare(instance);
    return *fRules;
}

// If no rule applies, the result is false and color and bold keep the values of the caller.
bool TMkCListViewInfo::GetColor(TInstance instance, int col, int32_t& color, bool& bold)
{
    if (!HasRules(false))
        return false;
    return VisitColumnRules(
        Rules(instance), int(Columns.size()), col, false, [this](int c) { return int(Columns[size_t(c)].ColorRules.size()); },
        [this](int c, int i) -> const TMkColorRule& { return Columns[size_t(c)].ColorRules[size_t(i)]; },
        [&](const TMkColorRule& e) {
            color = e.Color;
            bold = e.Bold;
            return true;
        });
}

bool TMkCListViewInfo::GetHintText(TInstance instance, int col, QString& text)
{
    if (!HasRules(true))
        return false;
    // Prepared beforehand because the same object evaluates both the condition and, in the last
    // function, the hint text.
    TRuleFormula& rules = Rules(instance);
    return VisitColumnRules(
        rules, int(Columns.size()), col, true, [this](int c) { return int(Columns[size_t(c)].ColorRules.size()); },
        [this](int c, int i) -> const TMkColorRule& { return Columns[size_t(c)].ColorRules[size_t(i)]; },
        [&](const TMkColorRule& e) { return rules.HintText(e.HintText, text); });
}

// Copies the settings only. The owning form state and the prepared rules stay those of the target.
void TMkCListViewInfo::Assign(const TMkCListViewInfo& source)
{
    Columns = source.Columns;
    FColWidths = source.FColWidths;
    Name = source.Name;
}

// An index beyond the stored widths gives false. A gap filled by SetFormColWidth gives true with
// the width -1.
bool TMkCListViewInfo::GetFormColWidth(int index, int& colWidth) const
{
    if (index < 0 || index >= int(FColWidths.size()))
        return false;
    colWidth = FColWidths[size_t(index)];
    return true;
}

void TMkCListViewInfo::SetFormColWidth(int index, int width)
{
    if (index < 0)
        return;
    // Columns skipped so far get -1 as "no width". With two widths stored, index 4 appends three
    // entries and then sets the last.
    while (int(FColWidths.size()) <= index)
        FColWidths.push_back(-1);
    // Setting the same width again does not mark an untouched state, so merely displaying a list
    // does not cause it to be saved.
    const bool touched = (FFormState && FFormState->touched()) || FColWidths[size_t(index)] != width;
    if (FFormState && touched)
        FFormState->SetTouched(true);
    if (touched)
        FColWidths[size_t(index)] = width;
}

void TMkCListViewInfo::SetTouched(bool value)
{
    if (FFormState)
        FFormState->SetTouched(value);
}

TMkCListViewInfo& TMkCListViewInfos::Add()
{
    // The list holds pointers, so the returned reference stays valid when more profiles are added.
    m_items.push_back(std::make_unique<TMkCListViewInfo>(FFormState));
    return *m_items.back();
}

// ------------------------------------------------------------------ TFormState

TFormState::TFormState()
{
    // The buffer works directly on the byte array: whatever is written through it is in
    // fCustomInfoData at once, from where Write takes it.
    fCustomInfo.setBuffer(&fCustomInfoData);
    fCustomInfo.open(QIODevice::ReadWrite);
    FActionManagerInfo.setBuffer(&FActionManagerData);
    FActionManagerInfo.open(QIODevice::ReadWrite);
    Clear();
}

TFormState::~TFormState() = default;

// Back to the state of a new object. The list of profiles is emptied but not deleted, as is the
// case for the two buffers, so the objects themselves stay in place.
void TFormState::Clear()
{
    fTouched = false;
    fPosSize = NullRect;
    ResetBuffer(fCustomInfo, fCustomInfoData, {});
    ResetBuffer(FActionManagerInfo, FActionManagerData, {});
    fIndexName.clear();
    if (FListViewInfos)
        FListViewInfos->Clear();
}

bool TFormState::GetFormPos(QPoint& aPos) const
{
    // INT32_MIN in either coordinate marks a position that was never stored; aPos is then left
    // alone.
    if (fPosSize.Left == INT32_MIN || fPosSize.Top == INT32_MIN)
        return false;
    aPos = QPoint(fPosSize.Left, fPosSize.Top);
    return true;
}

bool TFormState::GetFormPosSize(TStateRect& aRect) const
{
    // A Right or Bottom of -1 means that only the position is known.
    if (fPosSize.Left == INT32_MIN || fPosSize.Top == INT32_MIN || fPosSize.Right == -1 || fPosSize.Bottom == -1)
        return false;
    aRect = fPosSize;
    return true;
}

void TFormState::SetFormPos(const QPoint& aPos)
{
    fTouched = fTouched || (aPos.x() != fPosSize.Left && aPos.y() != fPosSize.Top);
    if (fTouched) {
        fPosSize.Left = aPos.x();
        fPosSize.Top = aPos.y();
        // The size is given up, so that GetFormPosSize reports false and only GetFormPos still
        // answers.
        fPosSize.Right = -1;
        fPosSize.Bottom = -1;
    }
}

// An equal rectangle leaves the state untouched, and an untouched state is skipped when saving.
void TFormState::SetFormPosSize(const TStateRect& aRect)
{
    fTouched = fTouched || !(aRect == fPosSize);
    if (fTouched)
        fPosSize = aRect;
}

QBuffer& TFormState::GetCustomInfo()
{
    // The caller can write through the returned buffer unnoticed, so every access counts as a
    // change, even one that only reads.
    fTouched = true;
    return fCustomInfo;
}

QBuffer& TFormState::GetActionManagerInfo()
{
    fTouched = true;
    return FActionManagerInfo;
}

TMkCListViewInfos& TFormState::GetListViewInfos()
{
    if (!FListViewInfos)
        FListViewInfos = std::make_unique<TMkCListViewInfos>(this);
    return *FListViewInfos;
}

// Adapts stored sizes to another scaling. Percentages outside 1 to 300 are ignored, and 100 would
// change nothing.
void TFormState::Scale(int percent)
{
    if (percent < 1 || percent > 300 || percent == 100)
        return;
    fTouched = true;
    TStateRect& r = fPosSize;
    const bool hasSize = r.Right != -1 || r.Bottom != -1;
    if (hasSize && (r.Right > 10000 || r.Right < -10000 || r.Bottom > 10000 || r.Bottom < -10000
                    || (r.Right != -1 && r.Right < r.Left) || (r.Bottom != -1 && r.Bottom < r.Top))) {
        // Edges beyond 10000 either way, or a right or lower edge before its opposite, make the
        // rectangle implausible; it is dropped instead of scaled.
        r = NullRect;
    }
    // The upper left corner stays and only the extent grows: at 150 percent, Left 100 and Right
    // 500 give 100 + 150 * 400 / 100 = 700. The 64-bit product keeps the intermediate value from
    // overflowing.
    if (r.Left != INT32_MIN && r.Top != INT32_MIN) {
        if (r.Bottom != -1)
            r.Bottom = int32_t(r.Top + int64_t(percent) * (int64_t(r.Bottom) - r.Top) / 100);
        if (r.Right != -1)
            r.Right = int32_t(r.Left + int64_t(percent) * (int64_t(r.Right) - r.Left) / 100);
    }
    if (FListViewInfos) {
        for (int i = 0; i < FListViewInfos->Count(); ++i) {
            for (int32_t& w : FListViewInfos->GetItem(i).FColWidths) {
                // Only widths from 2 to 499 are scaled: 200 becomes 300 at 150 percent. This
                // leaves the marker -1 as well as 0 and 1 alone.
                if (w > 1 && w < 500)
                    w = int32_t(int64_t(percent) * w / 100);
            }
        }
    }
}

// Takes over the settings of src. Profiles are matched by position, and further profiles that
// exist only here remain.
void TFormState::CopyFormState(const TFormState& src)
{
    fTouched = src.fTouched;
    TStateRect dummy;
    // Without a complete rectangle in src, the one here stays.
    if (src.GetFormPosSize(dummy))
        fPosSize = src.fPosSize;
    ResetBuffer(fCustomInfo, fCustomInfoData, src.fCustomInfoData);
    ResetBuffer(FActionManagerInfo, FActionManagerData, src.FActionManagerData);
    fIndexName = src.fIndexName;
    if (src.FListViewInfos) {
        TMkCListViewInfos& mine = GetListViewInfos();
        for (int i = 0; i < src.FListViewInfos->Count(); ++i) {
            if (i >= mine.Count())
                mine.Add();
            mine.GetItem(i).Assign(src.FListViewInfos->GetItem(i));
        }
    }
}

// Merges other into this state, where AddPersistentFormStates finds the name in both. Position and
// index name stay as they are here.
void TFormState::AddFormState(const TFormState& other)
{
    fTouched = other.fTouched;
    // list-view profiles, by position
    if (other.FListViewInfos) {
        TMkCListViewInfos& mine = GetListViewInfos();
        for (int i = 0; i < other.FListViewInfos->Count(); ++i) {
            const TMkCListViewInfo& o = other.FListViewInfos->GetItem(i);
            if (i >= mine.Count()) {
                mine.Add().Assign(o);
                continue;
            }
            TMkCListViewInfo& m = mine.GetItem(i);
            if (o.Columns.empty())
                continue;
            // With no columns here there is nothing to merge, so the whole column list is taken;
            // the stored widths stay.
            if (m.Columns.empty()) {
                m.Columns = o.Columns;
                continue;
            }
            for (const TMkCListViewColumn& oc : o.Columns) {
                // Searched anew for each column, since appending to the vector can invalidate
                // earlier iterators.
                auto match = std::find_if(m.Columns.begin(), m.Columns.end(),
                                          [&](const TMkCListViewColumn& c) { return ColumnsMatch(c, oc); });
                // The status in other says what was done to the column there. A change or move
                // replaces a column that is original or only moved here, but not one changed,
                // inserted or deleted here.
                switch (oc.Status) {
                case csChanged:
                case csMoved:
                    if (match == m.Columns.end())
                        m.Columns.push_back(oc);
                    else if (match->Status == csOriginal || match->Status == csMoved)
                        *match = oc;
                    break;
                case csInserted:
                    if (match == m.Columns.end())
                        m.Columns.push_back(oc);
                    break;
                case csDeleted:
                    // The column is only marked and keeps its place in the list; one that is
                    // missing here is not added.
                    if (match != m.Columns.end())
                        match->Status = csDeleted;
                    break;
                case csOriginal:
                    break;
                }
            }
        }
    }
    // custom info: tree settings are merged by the record-tree unit; plain copy when empty here
    if (fCustomInfoData.size() <= 14)
        ResetBuffer(fCustomInfo, fCustomInfoData, other.fCustomInfoData);
    // action bar: entries of the other that are missing here are appended
    const QByteArray& oam = other.FActionManagerData;
    // The mark "AMInfo001" is 9 bytes long, so data of at most that length holds no entries and
    // the other's data is taken whole.
    if (FActionManagerData.size() <= 9) {
        ResetBuffer(FActionManagerInfo, FActionManagerData, oam);
    } else if (oam.size() > 9 && oam.startsWith(kAMInfo) && FActionManagerData.startsWith(kAMInfo)) {
        QBuffer ob;
        ob.setData(oam);
        ob.open(QIODevice::ReadOnly);
        // Skips the mark; the number of entries follows, then the entries themselves.
        ob.seek(9);
        const int32_t on = ReadLongintFromStream(ob);
        if (on >= 1) {
            QBuffer mb;
            mb.setData(FActionManagerData);
            mb.open(QIODevice::ReadOnly);
            mb.seek(9);
            QStringList entries;
            const int32_t mn = ReadLongintFromStream(mb);
            for (int32_t i = 0; i < mn; ++i)
                entries << ReadStringFromStreamLen(mb);
            for (int32_t i = 0; i < on; ++i) {
                const QString e = ReadStringFromStreamLen(ob);
                // The own entries keep their order and new ones follow. From A, separator, B here
                // and B, separator, C in other comes A, separator, B, C. Since the growing list is
                // searched, a repeated entry in other is added once.
                if (e != kSeparator && !entries.contains(e))
                    entries << e;
            }
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            WriteStringToStream(kAMInfo, out);
            WriteLongintToStream(int32_t(entries.size()), out);
            for (const QString& e : entries)
                WriteStringToStreamLen(e, out);
            ResetBuffer(FActionManagerInfo, FActionManagerData, out.data());
        }
    }
}

// Reads a block written by WriteBytes. data and buffer must belong together, because ResetBuffer
// ties the buffer to the array again.
void TFormState::ReadStream(QIODevice& stream, QByteArray& data, QBuffer& buffer)
{
    const int32_t size = ReadLongintFromStream(stream);
    // Tested before the array is created, as a negative length can only come from damaged data.
    if (size < 0)
        throw EReadError(QStringLiteral("Ungültige Länge im Fensterprofil"));
    QByteArray bytes(size, '\0');
    if (size > 0)
        ReadBufferFromStream(stream, bytes.data(), size);
    ResetBuffer(buffer, data, bytes);
}

// Reads the columns of one profile. The fields have no marks in the stream, so the order of the
// calls is the format, and version alone tells which fields are present.
void TFormState::ReadColumns(QIODevice& stream, TMkCListViewInfo& info, int version)
{
    const int32_t count = ReadLongintFromStream(stream);
    if (count < 0)
        throw EReadError(QStringLiteral("Ungültige Spaltenzahl im Fensterprofil"));
    for (int32_t c = 0; c < count; ++c) {
        TMkCListViewColumn col;
        // The value is not used, but it has to be read so that the next field starts at the right
        // byte. Write puts a 0 in this place.
        ReadLongintFromStream(stream);
        col.Status = TMkColumnStatus(ReadByteFromStream(stream));
        ReadLongintFromStream(stream);
        col.Caption = ReadStringFromStreamLen(stream);
        col.Width = ReadLongintFromStream(stream);
        col.Alignment = ReadByteFromStream(stream);
        col.PropName = ReadStringFromStreamLen(stream);
        col.FormatStr = ReadStringFromStreamLen(stream);
        // OrigColumn is present in 1.6 and from 1.9 on, but not in 1.7 and 1.8.
        if (version == 16 || version >= 19)
            col.OrigColumn = ReadLongintFromStream(stream);
        // The active flag and the colour rules came with 1.7, the bold flag of the column with
        // 1.8.
        if (version >= 17) {
            col.Active = ReadBooleanFromStream(stream);
            if (version >= 18)
                col.Bold = ReadBooleanFromStream(stream);
            const int32_t rules = ReadLongintFromStream(stream);
            if (rules < 0)
                throw EReadError(QStringLiteral("Ungültige Regelzahl im Fensterprofil"));
            for (int32_t r = 0; r < rules; ++r) {
                TMkColorRule rule;
                rule.Condition = ReadStringFromStreamLen(stream);
                rule.Color = ReadLongintFromStream(stream);
                rule.Bold = ReadBooleanFromStream(stream);
                // For older rules these two fields keep the defaults of TMkColorRule.
                if (version >= 20) {
                    rule.HintText = ReadStringFromStreamLen(stream);
                    rule.EntireRow = ReadBooleanFromStream(stream);
                }
                col.ColorRules.push_back(rule);
            }
        }
        info.Columns.push_back(col);
    }
}

// Replaces the whole content with that of the stream. As Clear comes first, an exception while
// reading leaves a partly filled state, which the caller has to discard.
void TFormState::ReadVersion(QIODevice& stream, int version)
{
    Clear();
    fPosSize.Left = ReadLongintFromStream(stream);
    fPosSize.Top = ReadLongintFromStream(stream);
    fPosSize.Right = ReadLongintFromStream(stream);
    fPosSize.Bottom = ReadLongintFromStream(stream);
    auto readWidths = [&](TMkCListViewInfo& info) {
        const int32_t n = ReadLongintFromStream(stream);
        if (n < 0)
            throw EReadError(QStringLiteral("Ungültige Breitenzahl im Fensterprofil"));
        for (int32_t i = 0; i < n; ++i)
            info.FColWidths.push_back(ReadLongintFromStream(stream));
    };
    if (version <= 14) {
        // one unnamed profile: widths, then (1.2 on) the index name, (1.3/1.4) its columns
        TMkCListViewInfo tmp(this);
        readWidths(tmp);
        if (version >= 12)
            fIndexName = ReadStringFromStreamLen(stream);
        if (version >= 13)
            ReadColumns(stream, tmp, version);
        // A profile without widths and columns is not created at all.
        if (!tmp.FColWidths.empty() || !tmp.Columns.empty()) {
            TMkCListViewInfo& info = GetListViewInfos().Add();
            info.Assign(tmp);
            if (version == 13 && !info.Columns.empty())
                info.Columns.pop_back();
        }
        ReadStream(stream, fCustomInfoData, fCustomInfo);
    } else {
        const int32_t profiles = ReadLongintFromStream(stream);
        if (profiles < 0)
            throw EReadError(QStringLiteral("Ungültige Profilzahl im Fensterprofil"));
        for (int32_t p = 0; p < profiles; ++p) {
            // Filled in place, in the order in which Write stores it: name, widths, columns.
            TMkCListViewInfo& info = GetListViewInfos().Add();
            info.Name = ReadStringFromStreamLen(stream);
            readWidths(info);
            ReadColumns(stream, info, version);
        }
        fIndexName = ReadStringFromStreamLen(stream);
        ReadStream(stream, fCustomInfoData, fCustomInfo);
        // The action bar data exists from 1.9 on; for older streams it stays empty after Clear.
        if (version >= 19)
            ReadStream(stream, FActionManagerData, FActionManagerInfo);
    }
    // TFormStates::Write skips untouched states, so without this a state that was loaded but not
    // changed would be lost at the next save.
    fTouched = true;
}

void TFormState::Read(QIODevice& stream)
{
    // Expects the 2.0 layout without a header, which is what Write produces.
    ReadVersion(stream, 20);
}

// Writes the 2.0 layout. The sequence must agree field by field with ReadVersion and ReadColumns
// for version 20; another field needs a new version number there, or existing profiles become
// unreadable. The header is left to TFormStates.
void TFormState::Write(QIODevice& stream) const
{
    WriteLongintToStream(fPosSize.Left, stream);
    WriteLongintToStream(fPosSize.Top, stream);
    WriteLongintToStream(fPosSize.Right, stream);
    WriteLongintToStream(fPosSize.Bottom, stream);
    // A list that was never requested is written as zero profiles.
    const int profiles = FListViewInfos ? FListViewInfos->Count() : 0;
    WriteLongintToStream(profiles, stream);
    for (int p = 0; p < profiles; ++p) {
        const TMkCListViewInfo& info = FListViewInfos->GetItem(p);
        WriteStringToStreamLen(info.Name, stream);
        WriteLongintToStream(int32_t(info.FColWidths.size()), stream);
        for (int32_t w : info.FColWidths)
            WriteLongintToStream(w, stream);
        WriteLongintToStream(int32_t(info.Columns.size()), stream);
        for (const TMkCListViewColumn& c : info.Columns) {
            WriteLongintToStream(0, stream);
            WriteByteToStream(c.Status, stream);
            WriteLongintToStream(0, stream);
            WriteStringToStreamLen(c.Caption, stream);
            WriteLongintToStream(c.Width, stream);
            WriteByteToStream(c.Alignment, stream);
            WriteStringToStreamLen(c.PropName, stream);
            WriteStringToStreamLen(c.FormatStr, stream);
            WriteLongintToStream(c.OrigColumn, stream);
            WriteBooleanToStream(c.Active, stream);
            WriteBooleanToStream(c.Bold, stream);
            WriteLongintToStream(int32_t(c.ColorRules.size()), stream);
            for (const TMkColorRule& r : c.ColorRules) {
                WriteStringToStreamLen(r.Condition, stream);
                WriteLongintToStream(r.Color, stream);
                WriteBooleanToStream(r.Bold, stream);
                WriteStringToStreamLen(r.HintText, stream);
                WriteBooleanToStream(r.EntireRow, stream);
            }
        }
    }
    WriteStringToStreamLen(fIndexName, stream);
    WriteBytes(fCustomInfoData, stream);
    WriteBytes(FActionManagerData, stream);
}

// ------------------------------------------------------------------ TFormStates

void TFormStates::Clear()
{
    fStateData.clear();
    fLastIndex = -1;
}

void TFormStates::ClearInactives()
{
    // States used by open forms survive. Only the pointers move within the vector, so the
    // addresses known to those forms remain valid.
    std::erase_if(fStateData, [](const auto& e) { return !e.second->active(); });
    fLastIndex = -1;
}

int TFormStates::IndexOf(const QString& name) const
{
    // Repeated requests for one name are answered from the last index. The name is compared first,
    // so an index that no longer fits does no harm and only leads to the search.
    if (fLastIndex >= 0 && fLastIndex < int(fStateData.size()) && fStateData[size_t(fLastIndex)].first == name)
        return fLastIndex;
    // The binary search relies on fStateData being sorted without regard to case; every insertion
    // has to use the same comparison.
    auto it = std::lower_bound(fStateData.begin(), fStateData.end(), name, [](const auto& e, const QString& n) {
        return QString::compare(e.first, n, Qt::CaseInsensitive) < 0;
    });
    if (it != fStateData.end() && QString::compare(it->first, name, Qt::CaseInsensitive) == 0) {
        fLastIndex = int(it - fStateData.begin());
        return fLastIndex;
    }
    return -1;
}

TFormState* TFormStates::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : fStateData[size_t(i)].second.get();
}

// Returns the state for name and creates it if needed, so the result is not null. The states own
// it, and the pointer holds until the state is removed or cleared.
TFormState* TFormStates::GetFormState(const QString& name)
{
    if (TFormState* s = Find(name))
        return s;
    auto it = std::lower_bound(fStateData.begin(), fStateData.end(), name, [](const auto& e, const QString& n) {
        return QString::compare(e.first, n, Qt::CaseInsensitive) < 0;
    });
    // Inserted at its sorted place. The entries behind it move up by one, so the last index is set
    // again.
    it = fStateData.insert(it, {name, std::make_unique<TFormState>()});
    fLastIndex = int(it - fStateData.begin());
    return it->second.get();
}

void TFormStates::RemoveByName(const QString& name)
{
    const int i = IndexOf(name);
    // Deletes the state itself, so no form may still be using it.
    if (i >= 0)
        fStateData.erase(fStateData.begin() + i);
    fLastIndex = -1;
}

void TFormStates::FillFormStateList(QStringList& list) const
{
    for (const auto& e : fStateData)
        list << e.first;
}

void TFormStates::AddPersistentFormStates(const TFormStates& other)
{
    // A name known here is merged; a new one gets a full copy.
    for (const auto& e : other.fStateData) {
        if (TFormState* mine = Find(e.first))
            mine->AddFormState(*e.second);
        else
            GetFormState(e.first)->CopyFormState(*e.second);
    }
}

// Loads the states of a stream in version 1.1 to 2.0. The entries are collected first and inserted
// only after the last one was read, so an exception on the way adds no partial set; the inactive
// states are gone by then, however.
void TFormStates::Read(QIODevice& stream)
{
    const qint64 start = stream.pos();
    QByteArray header;
    if (stream.bytesAvailable() >= 20)
        header = ReadStringFromStreamAnsi(stream, 20);
    const int version = HeaderVersion(header);
    if (version == 0) {
        // Without a known header the stream goes back to where it was, and the present states stay
        // as they are.
        stream.seek(start);
        return;
    }
    ClearInactives();
    const int32_t count = ReadLongintFromStream(stream);
    if (count < 0)
        throw EReadError(QStringLiteral("Ungültige Anzahl im Fensterprofil"));
    // read unsorted, then sort stably so that the first of equal names wins
    std::vector<std::pair<QString, std::unique_ptr<TFormState>>> loaded;
    QString previous;
    for (int32_t i = 0; i < count; ++i) {
        const QString name = ReadStringFromStreamLen(stream);
        auto state = std::make_unique<TFormState>();
        // Read even for a name that is skipped below, because the stream has to move past its
        // data.
        state->ReadVersion(stream, version);
        if (i > 0 && name == previous)
            continue;
        previous = name;
        loaded.emplace_back(name, std::move(state));
    }
    for (auto& e : loaded) {
        // Also finds names inserted earlier in this loop, so of names that differ only in case the
        // first one wins.
        if (Find(e.first))
            continue;  // a state in use by an open form stays
        auto it = std::lower_bound(fStateData.begin(), fStateData.end(), e.first, [](const auto& x, const QString& n) {
            return QString::compare(x.first, n, Qt::CaseInsensitive) < 0;
        });
        fStateData.insert(it, std::move(e));
    }
    fLastIndex = -1;
}

void TFormStates::Write(QIODevice& stream) const
{
    WriteStringToStream(kHeader20, stream);
    // The count stands before the entries, so the touched states are counted in a first pass. Both
    // passes must use the same test, or the count would not fit what follows.
    int32_t touched = 0;
    for (const auto& e : fStateData)
        touched += e.second->touched() ? 1 : 0;
    WriteLongintToStream(touched, stream);
    for (const auto& e : fStateData) {
        if (!e.second->touched())
            continue;
        WriteStringToStreamLen(e.first, stream);
        e.second->Write(stream);
    }
}

// ------------------------------------------------------------------ profile load and save

void LoadFormProfiles()
{
    WaitInfo(-1, QStringLiteral("Fenstereinstellungen"));
    std::unique_ptr<TProfile> profile(CreateProfile(psApp, 255, CurrentUserID, QString()));
    // An existing object is kept, since open forms may hold states from it.
    if (!PersistentFormStates)
        PersistentFormStates = new TFormStates;
    QIODevice* stream = profile ? profile->stream() : nullptr;
    // Without stored data the inactive states are still removed, so that settings loaded earlier
    // do not remain in effect.
    if (stream && stream->bytesAvailable() > 0)
        PersistentFormStates->Read(*stream);
    else
        PersistentFormStates->ClearInactives();
}

void SaveFormProfiles()
{
    if (!PersistentFormStates)
        return;
    WaitInfo(-1, QStringLiteral("Fenstereinstellungen"));
    std::unique_ptr<TProfile> profile(CreateProfile(psApp, 255, CurrentUserID, QString()));
    if (!profile || !profile->stream())
        return;
    QIODevice* stream = profile->stream();
    // The profile is first put together in memory, so an exception while writing the states leaves
    // the stored one as it was.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PersistentFormStates->Write(out);
    const qint64 pos = stream->pos();
    if (auto* buffer = qobject_cast<QBuffer*>(stream)) {
        // Whatever stands before the current position is kept and everything after it replaced:
        // with 8 bytes in front, 100 new ones give 108, and an older, longer tail is gone.
        QByteArray data = buffer->data().left(pos) + out.data();
        // setData has no effect on an open QBuffer, hence closing and opening again around it.
        buffer->close();
        buffer->setData(data);
        buffer->open(QIODevice::ReadWrite);
        buffer->seek(data.size());
    } else {
        stream->write(out.data());
        // a longer earlier profile must not leave its tail behind the new one
        if (auto* file = qobject_cast<QFileDevice*>(stream))
            file->resize(file->pos());
    }
}

void FreeFormProfiles()
{
    // Destroys all states, so no form may use one any longer. With the pointer null,
    // SaveFormProfiles does nothing and LoadFormProfiles starts with a new object.
    delete PersistentFormStates;
    PersistentFormStates = nullptr;
}
