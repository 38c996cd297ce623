/*
 * Turns the text typed into a selection edit into an index key, reads the record it stands for and
 * puts that record into a relation, or opens a browse when the text settles nothing. BuildKey
 * makes the key, ReadSelectRecord accepts it only if one record fits, and SelectRecordClear lets
 * the user choose instead. Leaving the edit starts this chain through DoExit and UpdateRecord.
 * fSelectedRecord carries the result from reading or choosing to SetForeignRecord, so it must be
 * settled before that call. The descriptor classes move values between a field and its control,
 * for the edit as well as for the combo box and the rich editor.
 */
#include "base/controls/MkCtrlsSpeed.h"

#include <cstring>

namespace {

// Segments of these four field types are treated as text: blanks count as empty in them and are
// cut from the end of a key.
bool IsStringType(uint8_t dataType)
{
    return dataType == 0 || dataType == 11 || dataType == 25 || dataType == 26;
}

// A segment of size 0 counts as empty, because the loop finds nothing to object to.
bool SegmentEmpty(const uint8_t* bytes, int size, bool isString)
{
    for (int i = 0; i < size; ++i) {
        if (bytes[i] != 0 && !(isString && bytes[i] == ' '))
            return false;
    }
    return true;
}

// An empty prefix matches nothing. Otherwise a blank edit would fit whichever record comes first.
bool BeginsWith(const TKeyBuffer& key, const TKeyBuffer& prefix)
{
    return prefix.len > 0 && key.len >= prefix.len && std::memcmp(key.key, prefix.key, prefix.len) == 0;
}

} // namespace

TKeyBuffer ShortenSelectKey(TTable* table, int8_t keyNo, const TKeyBuffer& key)
{
    TIndex* index = table ? table->GetIndexByNo(keyNo) : nullptr;
    if (!index)
        return key;
    // Offsets of the segments within the key: sizes 4 and 2 give starts 0 and 4 and a length of 6.
    std::vector<int> starts;
    int length = 0;
    for (int s = 0; s < index->GetSegmentCount(); ++s) {
        starts.push_back(length);
        length += index->GetSegment(s)->fField->fSize;
    }
    if (key.len != length)
        return key;
    // With segments of 4 and 2 bytes, a text segment "AB" padded by two blanks and a zero second
    // segment leave last at 0. The end is then trimmed from 4 to 2, so the prefix is "AB" with
    // length 2.
    TKeyBuffer shortened = key;
    int last = index->GetSegmentCount() - 1;
    for (; last >= 0; --last) {
        TField* f = index->GetSegment(last)->fField;
        if (!SegmentEmpty(key.key + starts[size_t(last)], f->fSize, IsStringType(f->fDataType)))
            break;
    }
    // All segments are empty, so the prefix has length 0, which BeginsWith never matches.
    if (last < 0) {
        shortened.len = 0;
        return shortened;
    }
    int end = starts[size_t(last)] + index->GetSegment(last)->fField->fSize;
    // Only text is trimmed. A zero byte at the end of another type belongs to its value and must
    // stay.
    if (IsStringType(index->GetSegment(last)->fField->fDataType)) {
        while (end > starts[size_t(last)] && (key.key[end - 1] == ' ' || key.key[end - 1] == 0))
            --end;
    }
    // The cast loses nothing, since end is at most key.len.
    shortened.len = uint8_t(end);
    return shortened;
}

int16_t ReadSelectRecord(TRecord* rec, int8_t keyNo, const TKeyBuffer& key)
{
    TMkPB* pb = rec->GetPB();
    pb->SetStatusFilter({4, 9});
    pb->SetKeyNo(keyNo);
    pb->keyBuffer() = key;
    // The complete key goes first, so a record whose key is also the beginning of longer keys can
    // still be selected.
    pb->Curr();
    if (pb->status() == 0)
        return 0;
    const TKeyBuffer prefix = ShortenSelectKey(rec->GetTable(), keyNo, key);
    // Key number and buffer are set again, because the failed read may have left something else in
    // the position block.
    pb->SetKeyNo(keyNo);
    pb->keyBuffer() = prefix;
    pb->Get(9);  // the first key greater than or equal to the prefix
    // The key buffer keeps the prefix's length, so compare the record's own key.
    if (pb->status() != 0 || !BeginsWith(rec->ExtractToKeyBuffer(keyNo), prefix))
        return 4;
    // Kept before Next moves on, since it is the only way back to the match. With the keys AB1,
    // AB2 and AC1, prefix AB meets AB2 here and is ambiguous, while AC meets no second match and
    // returns 0.
    const TKeyBuffer found = rec->ExtractToKeyBuffer(keyNo);
    // a second key with the same beginning makes the prefix ambiguous
    pb->Next();
    const bool ambiguous = pb->status() == 0 && BeginsWith(rec->ExtractToKeyBuffer(keyNo), prefix);
    pb->keyBuffer() = found;
    pb->Get(5);  // back on the one match
    // In the ambiguous case rec still holds the first match, so callers must go by the return
    // value and not by the record's content.
    if (ambiguous || pb->status() != 0)
        return 4;
    return 0;
}

// ---------------------------------------------------------------- record selection edit

#include "base/controls/FCustBrowse.h"
#include "base/controls/FEnumB.h"
#include "base/records/SSMkAccDD.h"

#include <QtCore/QHash>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

// The table is built at the first call, so a browse class can register during static
// initialisation whatever the order of the source files.
QHash<const QMetaObject*, TSpeedSelectKeyFunc>& SpeedSelectKeyFuncs()
{
    static QHash<const QMetaObject*, TSpeedSelectKeyFunc> funcs;
    return funcs;
}

QHash<const QMetaObject*, TValidateTextFunc>& ValidateTextFuncs()
{
    static QHash<const QMetaObject*, TValidateTextFunc> funcs;
    return funcs;
}

// The function registered for the class or its nearest base, like a class function.
template <class F>
const F* ClassFunc(const QHash<const QMetaObject*, F>& funcs, const TFormClass& cls)
{
    // Starting at the class itself lets its own function win over one of a base. The returned
    // pointer lies inside the hash and must not be kept across a later registration.
    for (const QMetaObject* m = cls.Meta(); m; m = m->superClass()) {
        auto it = funcs.constFind(m);
        if (it != funcs.constEnd())
            return &it.value();
    }
    return nullptr;
}

bool IsRecordBrowseClass(const TFormClass& cls)
{
    return !cls.IsNull() && cls.Meta()->inherits(&TFormCustomBrowse::staticMetaObject);
}

bool IsEnumBrowseClass(const TFormClass& cls)
{
    return !cls.IsNull() && cls.Meta()->inherits(&TfmEnumB::staticMetaObject);
}

// The edit's text as an 8-bit key of at most 255 bytes.
TKeyBuffer TextKey(const QString& text)
{
    TKeyBuffer key {};
    // The length field holds one byte, hence the cut at 255. Latin-1 gives one byte per character,
    // so longer text is cut at a character.
    const QByteArray bytes = Through8Bit(text).toLatin1().left(255);
    key.len = uint8_t(bytes.size());
    std::memcpy(key.key, bytes.constData(), size_t(bytes.size()));
    return key;
}

// Only the end is trimmed: leading blanks stay, and a text of blanks alone becomes empty, which
// the callers take as no selection.
QString RTrim(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

void RegisterSpeedSelectKey(const TFormClass& cls, TSpeedSelectKeyFunc func)
{
    // A second registration for the same class replaces the first.
    SpeedSelectKeyFuncs().insert(cls.Meta(), std::move(func));
}

void RegisterValidateText(const TFormClass& cls, TValidateTextFunc func)
{
    ValidateTextFuncs().insert(cls.Meta(), std::move(func));
}

// Without a registered function both outputs keep the values they came with, so the caller has to
// empty them first, as BuildKey does.
void GetSpeedSelectKey(const TFormClass& cls, const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer)
{
    if (const TSpeedSelectKeyFunc* f = ClassFunc(SpeedSelectKeyFuncs(), cls))
        (*f)(text, keyNo, keyBuffer);
}

bool ValidateBrowseText(const TFormClass& cls, QString& text)
{
    // The function may rewrite text, and IsValid puts the rewritten form into the edit.
    const TValidateTextFunc* f = ClassFunc(ValidateTextFuncs(), cls);
    return f && (*f)(text);
}

// Accepting only a TMkSpeedEdit is what makes the static casts of Control() in the methods below
// valid.
TMkCDSpeedEdit::TMkCDSpeedEdit(TMkSpeedEdit* control) : TMkCDRelation(control) { }

void TMkCDSpeedEdit::GetData()
{
    TMkCompoData::GetData();
    auto* e = static_cast<TMkSpeedEdit*>(Control());
    TValue* v = Value();
    if (!v)
        return;
    // Only an ordinal field without a format gets this mask; a format already set is left alone.
    if (fFormatStr.isEmpty() && GetFormatMode() == foOrd)
        fDataLink->SetFormatStr(QStringLiteral("############"));
    e->setText(v->GetAsString());
    // Has to follow setText, or the previous text would be noted as the one at entry.
    e->RememberText();
}

void TMkCDSpeedEdit::SetData()
{
    TMkCompoData::SetData();
    if (TValue* v = Value())
        v->SetAsString(static_cast<TMkSpeedEdit*>(Control())->text());
}

void TMkCDSpeedEdit::Clear()
{
    static_cast<TMkSpeedEdit*>(Control())->clear();
}

void TMkCDSpeedEdit::InitDefault()
{
    auto* e = static_cast<TMkSpeedEdit*>(Control());
    // Unlike GetData this does not call RememberText, so the noted text stays as it was.
    if (!e->defaultText.isEmpty())
        e->setText(e->defaultText);
}

bool TMkCDSpeedEdit::EditIsValid()
{
    return static_cast<TMkSpeedEdit*>(Control())->IsValid();
}

TMkSpeedEdit::TMkSpeedEdit(QWidget* parent) : TCustomSpeedEdit(parent)
{
    fData = std::make_unique<TMkCDSpeedEdit>(this);
}

TMkSpeedEdit::~TMkSpeedEdit()
{
    // the descriptor leaves its link while the edit still exists
    if (fData)
        fData->ClearDataLink();
}

void TMkSpeedEdit::Loaded()
{
    TMkDataControl::Loaded();
    // Asked only after the base has run its own loading. Without a link the Unicode setting stays
    // as it is.
    if (fData->DataLink())
        SetInhibitUnicode(!fData->DataLink()->IsUnicode());
}

void TMkSpeedEdit::SetEnumBase(TEnumID value)
{
    fEnumBase = value;
    // Converts the text already present; KeyPress takes care of what is typed afterwards.
    if (value != 0)
        setText(text().toUpper());
}

void TMkSpeedEdit::KeyPress(QChar& key)
{
    if (fEnumBase != 0)
        key = key.toUpper();
    TCustomSpeedEdit::KeyPress(key);
}

TFormClass TMkSpeedEdit::GetBrowseClass()
{
    TFormClass cls;
    // A handler has the last word: if it leaves cls null, there is no browse even with an enum
    // base set, and IsValid then accepts any text.
    if (onGetBrowseClass)
        onGetBrowseClass(this, cls);
    else if (fEnumBase > 0)
        cls = TFormClass::Of<TfmEnumB>();
    Assert(cls.IsNull() || cls.Meta()->inherits(&TFormBaseBrowse::staticMetaObject),
           QStringLiteral("MkCtrls.TMkSpeedEdit.GetBrowseClass"));
    return cls;
}

void TMkSpeedEdit::DoGetKey(int8_t& keyNo, TKeyBuffer& keyBuffer)
{
    // The text itself under key 0 is the default, which the handler may change in part or replace.
    keyNo = 0;
    keyBuffer = TextKey(text());
    if (onGetKey)
        onGetKey(this, keyNo, keyBuffer);
}

// The sources are tried in order: the onGetKey handler, the enumeration key, then the function
// registered for the browse class. Without a handler a browse class is required, which is
// asserted.
void TMkSpeedEdit::BuildKey(int8_t& keyNo, TKeyBuffer& keyBuffer)
{
    if (onGetKey) {
        DoGetKey(keyNo, keyBuffer);
        return;
    }
    const TFormClass cls = GetBrowseClass();
    if (IsEnumBrowseClass(cls)) {
        TDDEnum::MakeKeyBaseShort(keyNo, keyBuffer, text(), fEnumBase);
        return;
    }
    Assert(!cls.IsNull(), QStringLiteral("MkCtrls.TMkSpeedEdit.BuildKey"));
    keyNo = 0;
    keyBuffer = TKeyBuffer {};
    GetSpeedSelectKey(cls, text(), keyNo, keyBuffer);
}

int16_t TMkSpeedEdit::ReadRecord()
{
    TRecordClass cls = nullptr;
    // An assigned handler replaces the lookup through the property chain, even when it supplies no
    // class. The chain's last class counts only if it is a record class; otherwise the result is
    // 4.
    if (onGetRecClass)
        onGetRecClass(this, cls);
    else if (TCPropInfoChain* chain = fData->GetPropInfoChain())
        cls = dynamic_cast<TRecordClass>(chain->GetLastRelClass());
    if (!cls)
        return 4;
    // A record of the same class is reused and overwritten by the read. One of another class
    // cannot take the result and is dropped.
    if (fSelectedRecord && fSelectedRecord->RecClassType() != cls)
        fSelectedRecord.reset();
    if (!fSelectedRecord) {
        fSelectedRecord.reset(cls->Create());
        if (fData->dataSource() && fData->dataSource()->Dictionary())
            fSelectedRecord->SetDictionary(fData->dataSource()->Dictionary());
    }
    int8_t keyNo = 0;
    TKeyBuffer key {};
    BuildKey(keyNo, key);
    return ReadSelectRecord(fSelectedRecord.get(), keyNo, key);
}

// More than a test: for a record browse it loads fSelectedRecord, and for other browses it may
// replace the text and mark it as modified. Without a browse class any text is valid.
bool TMkSpeedEdit::IsValid()
{
    const TFormClass cls = GetBrowseClass();
    if (cls.IsNull())
        return true;
    // The record read here stays in fSelectedRecord, which lets UpdateRecordClear set the relation
    // without reading again.
    if (IsRecordBrowseClass(cls))
        return !RTrim(text()).isEmpty() && ReadRecord() == 0;
    QString t = text();
    bool valid = ValidateBrowseText(cls, t);
    if (!valid) {
        // This browse is never shown. It only looks up the text, and an empty selected text
        // afterwards means that nothing fits.
        std::unique_ptr<TFormBaseBrowse> browser(TFormBaseBrowse::CreateAsSelect(cls, nullptr, bsSelectOnlyCombo));
        if (onInitBrowser)
            onInitBrowser(this, browser.get());
        browser->SetSelectedText(t);
        t = browser->GetSelectedText();
        valid = !t.isEmpty();
    }
    if (valid) {
        // The accepted form may differ from what was typed. SetModified comes second so that the
        // flag is set whatever setText does to it.
        setText(t);
        SetModified();
    }
    return valid;
}

// The browser is null when typed text was accepted without a choice in a browse. The handler may
// exchange fSelectedRecord, so the relation must be set after this call.
void TMkSpeedEdit::TranslateSelected(TFormBaseBrowse* browser)
{
    if (onTranslateSelectedRec)
        onTranslateSelectedRec(this, browser, fSelectedRecord);
}

void TMkSpeedEdit::EndTextAtEnter(const QString& noted)
{
    // GetData calls RememberText, so a refresh during a selection can overwrite the noted text.
    // Comparing with the copy taken at the start detects that.
    if (fTextAtEnter != noted)
        fTextAtEnter.clear();
}

bool TMkSpeedEdit::SelectRecordClear(TSelectRecordStyle style, bool clearAtEsc)
{
    const QString noted = fTextAtEnter;
    const TFormClass cls = GetBrowseClass();
    if (cls.IsNull())
        return false;
    bool result = false;
    // The two enumerations must keep the same order, one apart: srSelect (0) becomes browse style
    // 1 and srSelectOnlyCombo (3) becomes 4.
    const TBrowseStyle browseStyle = TBrowseStyle(style + 1);
    std::unique_ptr<TFormBaseBrowse> browser;
    // Only the exact class is created with the dictionary; classes derived from it take the
    // constructor without one.
    if (cls == TFormClass::Of<TfmEnumB>()) {
        TDictionary* dict = fData->dataSource() ? fData->dataSource()->Dictionary() : nullptr;
        browser.reset(TfmEnumB::CreateAsEnumSelectDict(cls, nullptr, browseStyle, fEnumBase, dict));
    } else if (IsEnumBrowseClass(cls)) {
        browser.reset(TfmEnumB::CreateAsEnumSelect(cls, nullptr, browseStyle, fEnumBase));
    } else {
        browser.reset(TFormBaseBrowse::CreateAsSelect(cls, nullptr, browseStyle));
    }
    if (auto* rb = dynamic_cast<TFormCustomBrowse*>(browser.get())) {
        int8_t keyNo = 0;
        TKeyBuffer key {};
        BuildKey(keyNo, key);
        TTable* table = rb->dsDataSource->RecClass() ? rb->dsDataSource->RecClass()->GetTable() : nullptr;
        // A key padded to full length is cut to the part that was typed. Without a table it passes
        // unchanged.
        key = ShortenSelectKey(table, keyNo, key);
        rb->SetKeyNo(keyNo);
        rb->SetKeyBuffer(key);
        // Runs after the key has been set, so the handler can still replace it in the browse.
        if (onInitBrowser)
            onInitBrowser(this, rb);
        // While the edit holds the mouse grab, it would receive the mouse events meant for the
        // modal browse.
        if (QWidget::mouseGrabber() == this)
            releaseMouse();
        if (rb->ActiveControl() == rb->FindEdit() && rb->lvData->focusPolicy() != Qt::NoFocus) {
            int startSeg = 0;
            // IndexInfo works on a copy, because the unchanged key is needed for the test below.
            TKeyBuffer segKey = key;
            rb->IndexInfo(keyNo, startSeg, segKey);
            TIndex* index = table ? table->GetIndexByNo(keyNo) : nullptr;
            if (index && startSeg >= 0 && startSeg < index->GetSegmentCount()) {
                int start = 0;
                for (int s = 0; s < startSeg; ++s)
                    start += index->GetSegment(s)->fField->fSize;
                TField* f = index->GetSegment(startSeg)->fField;
                // Counts the bytes of the start segment that the key really covers. With segments
                // of 4 and 10 bytes and the start at the second, a key of length 6 gives 2, while
                // one of length 3 gives 0 and the focus stays in the find edit. Content in that
                // segment moves the focus to the list.
                const int size = std::min<int>(f->fSize, std::max(0, int(key.len) - start));
                if (size > 0 && !SegmentEmpty(key.key + start, size, IsStringType(f->fDataType)))
                    rb->SetActiveControl(rb->lvData);
            }
        }
        const int modal = rb->ShowModalByKeySelect(GetScreenBoundsRect());
        // Earlier marked records go even when the user cancels.
        fSelectedRecords.clear();
        if (modal == mrOk) {
            result = true;
            // The order matters: take the record, let the handler translate it, then hand the
            // result to the relation. All this needs the browse still alive.
            fSelectedRecord = rb->CreateSelectedRec();
            TranslateSelected(rb);
            fData->SetForeignRecord(fSelectedRecord.get());
            SetModified();
            // Without marks the list's enumeration yields its selected row.
            auto marks = rb->lvData->LMarkers()->GetEnumerator();
            while (marks->MoveNext()) {
                // Copies are needed because an enumerator such as TMarkersEnumerator reads its
                // rows into one and the same record. Rows that cannot be read are left out.
                if (TRecord* marked = marks->GetCurrent())
                    fSelectedRecords.emplace_back(marked->CreateCopy());
            }
        } else if (clearAtEsc) {
            clear();
            // The relation is emptied before the selected record is freed.
            fData->SetForeignRecord(nullptr);
            fSelectedRecord.reset();
            SetModified();
        }
    } else {
        if (onInitBrowser)
            onInitBrowser(this, browser.get());
        if (QWidget::mouseGrabber() == this)
            releaseMouse();
        browser->SetTopLeft(GetScreenBoundsRect());
        browser->SetSelectedText(text());
        if (browser->ShowModal() == mrOk) {
            result = true;
            // A browse without records yields only text, so the relation is not touched in this
            // branch.
            setText(browser->GetSelectedText());
            SetModified();
        } else if (clearAtEsc) {
            fSelectedRecord.reset();
            clear();
            SetModified();
        }
    }
    // Destroyed before the comparison, so that a refresh set off by closing the browse is noticed
    // too.
    browser.reset();
    EndTextAtEnter(noted);
    return result;
}

void TMkSpeedEdit::ConfirmRelation()
{
    // Without a relation the descriptor would only empty the edit: a confirmed text stays.
    if (!fData->relPropName().isEmpty())
        fData->SetForeignRecord(fSelectedRecord.get());
}

// Blank text empties the relation, valid text fills it, and only text that fits nothing opens the
// browse. SelectRecordClear then sets the relation itself, which is why that branch has no
// ConfirmRelation.
void TMkSpeedEdit::UpdateRecordClear(TSelectRecordStyle style, bool clearAtEsc)
{
    const QString noted = fTextAtEnter;
    if (RTrim(text()).isEmpty()) {
        fSelectedRecord.reset();
        ConfirmRelation();
    } else if (IsValid()) {
        TranslateSelected(nullptr);
        ConfirmRelation();
    } else {
        SelectRecordClear(style, clearAtEsc);
    }
    EndTextAtEnter(noted);
}

void TMkSpeedEdit::UpdateRecordWoBClear(bool clearNotFound)
{
    const QString noted = fTextAtEnter;
    if (RTrim(text()).isEmpty()) {
        fSelectedRecord.reset();
        ConfirmRelation();
    } else {
        if (!IsValid()) {
            // A failed or ambiguous read can leave a record behind, which ConfirmRelation would
            // otherwise set. With clearNotFound false the text stays although the relation is
            // emptied.
            fSelectedRecord.reset();
            if (clearNotFound)
                clear();
        }
        ConfirmRelation();
    }
    EndTextAtEnter(noted);
}

void TMkSpeedEdit::Select()
{
    if (onSelect.Assigned())
        TCustomSpeedEdit::Select();
    else
        SelectRecord(srSelectCombo);
}

void TMkSpeedEdit::focusOutEvent(QFocusEvent* e)
{
    // Valid only during the base call. Afterwards it is reset, so a DoExit from elsewhere is never
    // taken for a click on the cancel button.
    fExitReason = e->reason();
    TCustomSpeedEdit::focusOutEvent(e);
    fExitReason = Qt::OtherFocusReason;
}

// Only a mouse click counts. Reaching the button by keyboard is an ordinary exit and validates the
// text.
bool TMkSpeedEdit::LeavingByCancel() const
{
    if (fExitReason != Qt::MouseFocusReason)
        return false;
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    return button && button->window() == window() && button->property("cancel").toBool()
           && button->property("modalResult").toInt() == mrCancel;
}

void TMkSpeedEdit::DoExit()
{
    // Skipping the update keeps a browse from opening while the user is cancelling the form.
    if (!LeavingByCancel()) {
        if (OnExit.Assigned()) {
            TCustomSpeedEdit::DoExit();
            OnExit(this);
        } else {
            // An OnExit handler takes the place of this update. Cancelling the browse opened from
            // here clears the edit, since UpdateRecord passes true for clearAtEsc.
            UpdateRecord(srSelectCombo);
        }
    }
    PostAfterExit(this, fData.get());
}

// ---------------------------------------------------------------- data-bound combo box and rich editor

namespace {

bool IsOrdinalValue(TValue* v)
{
    return dynamic_cast<TValueOrd*>(v) != nullptr;
}

// "No|Yes" gives No for 0 and Yes for 1. An empty format still gives one empty name, so callers
// test the format first.
QStringList FormatNames(const QString& formatStr)
{
    return formatStr.split(QLatin1Char('|'));
}

} // namespace

TMkCDComboBox::TMkCDComboBox(TMkOverComboBox* control) : TMkCompoData(control) { }

void TMkCDComboBox::GetData()
{
    TMkCompoData::GetData();
    auto* cb = static_cast<TMkOverComboBox*>(Control());
    TValue* v = Value();
    if (!v)
        return;
    if (IsOrdinalValue(v)) {
        const int index = static_cast<TValueOrd*>(v)->GetAsLongint();
        // The number picks the item directly at first; a number outside the list shows no
        // selection.
        cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1);
        const QStringList names = FormatNames(fFormatStr);
        if (!fFormatStr.isEmpty() && index >= 0 && index < names.size()) {
            // The name outranks the position, for the items may stand in another order. With
            // "No|Yes" and the items Yes, No, the value 1 selects item 0. A name missing from the
            // items leaves the choice by number.
            const int item = cb->findText(names.at(index), Qt::MatchExactly);
            if (item >= 0)
                cb->setCurrentIndex(item);
        }
    } else {
        cb->setCurrentText(v->GetAsString());
    }
    cb->RememberText();
}

void TMkCDComboBox::SetData()
{
    TMkCompoData::SetData();
    auto* cb = static_cast<TMkOverComboBox*>(Control());
    TValue* v = Value();
    if (!v)
        return;
    if (IsOrdinalValue(v)) {
        // The reverse of GetData: the text's place in the format is stored, or the item number if
        // the format lacks that text. With nothing selected -1 is stored, which GetData shows as
        // no selection again.
        int index = cb->currentIndex();
        if (!fFormatStr.isEmpty() && index >= 0) {
            const int named = int(FormatNames(fFormatStr).indexOf(cb->currentText()));
            if (named >= 0)
                index = named;
        }
        static_cast<TValueOrd*>(v)->SetAsLongint(index);
    } else {
        v->SetAsString(cb->currentText());
    }
}

void TMkCDComboBox::Clear()
{
    static_cast<TMkOverComboBox*>(Control())->setCurrentIndex(-1);
}

void TMkCDComboBox::InitDefault()
{
    auto* cb = static_cast<TMkOverComboBox*>(Control());
    if (cb->defaultItemIndex != -1)
        cb->setCurrentIndex(cb->defaultItemIndex);
}

TMkCDRichEditor::TMkCDRichEditor(TMkCRichEditor* control) : TMkCompoData(control) { }

void TMkCDRichEditor::GetData()
{
    TMkCompoData::GetData();
    // Only the text before the first zero character reaches the editor: "abc", zero, "xyz" shows
    // as "abc".
    if (TValue* v = Value())
        static_cast<TMkCRichEditor*>(Control())->SetText(v->GetAsString().section(QChar(0), 0, 0).toLatin1());
}

void TMkCDRichEditor::SetData()
{
    TMkCompoData::SetData();
    if (TValue* v = Value())
        v->SetAsString(QString::fromLatin1(static_cast<TMkCRichEditor*>(Control())->GetText()));
}

void TMkCDRichEditor::Clear()
{
    static_cast<TMkCRichEditor*>(Control())->Clear();
}

TMkOverComboBox::TMkOverComboBox(QWidget* parent) : TCustomOverComboBox(parent)
{
    fData = std::make_unique<TMkCDComboBox>(this);
}

void TMkOverComboBox::resizeEvent(QResizeEvent* e)
{
    TCustomOverComboBox::resizeEvent(e);
    // The items are filled here because the descriptor has no link yet in the constructor.
    // Existing items are kept, and an empty result is tried again at the next resize.
    if (count() == 0) {
        const QStringList items = EnumItemsOf(fData.get());
        if (!items.isEmpty())
            addItems(items);
    }
}

void TMkOverComboBox::DoExit()
{
    PostAfterExit(this, fData.get());
}

void TMkOverComboBox::focusOutEvent(QFocusEvent* e)
{
    TCustomOverComboBox::focusOutEvent(e);
    DoExit();
}

TMkCRichEditor::TMkCRichEditor(QWidget* parent) : TCustomRichEditor(parent)
{
    fData = std::make_unique<TMkCDRichEditor>(this);
    // The focus lies in the inner editor, so its events have to be watched to notice that the
    // control is left.
    ReEdit()->installEventFilter(this);
}

void TMkCRichEditor::DoExit()
{
    PostAfterExit(this, fData.get());
}

bool TMkCRichEditor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ReEdit() && e->type() == QEvent::FocusOut) {
        QWidget* next = QApplication::focusWidget();
        // Moving to another child of this control is no exit. No focus widget at all, as when the
        // application loses the focus, counts as one.
        if (!next || !isAncestorOf(next))
            DoExit();
    }
    return TCustomRichEditor::eventFilter(watched, e);
}
