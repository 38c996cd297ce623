/*
 * Connects form controls to the fields and properties of a database record. A data source holds
 * the current record and owns a list of data links; each link caches one converted value, and
 * control descriptors attach to it, so several controls can share one field. Loading runs from
 * record to link value to control, and storing runs back the same way, with validation after the
 * save. Descriptors obtain their link once source, record class and name are known, and lose it
 * whenever the source changes class or dictionary. Events and a notify hook surround the source's
 * operations; connectors chain themselves into that hook to repeat a master's operations on a
 * slave. Keyed loads go through the record's PB object, which holds key number, key buffer and
 * status.
 */
#include "base/controls/MkCtrls.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <cstring>

namespace {

// Shared by the whole process. It is read while a formula link is constructed and registered there
// as "System", so it has to be set before the links that use it are built.
TInstance g_systemObject;

// Takes off one colon, and only when it is the very last character; every "&" goes, including a
// doubled one. "&Name:" becomes "Name".
QString CleanCaption(QString text)
{
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.remove(QLatin1Char('&'));
}

// The caption of the label that belongs to a control: an overwrite edit's attached label, else
// the first label of the parent whose buddy it is; without a trailing ":" and without "&".
QString LabelCaptionFor(QObject* control)
{
    // An overwrite edit does not fall through to the buddy search: without an attached label its
    // caption is empty.
    if (auto* over = qobject_cast<TCustomOverEdit*>(control))
        return over->labelEx() ? CleanCaption(over->labelEx()->text()) : QString();
    auto* w = qobject_cast<QWidget*>(control);
    if (!w || !w->parentWidget())
        return QString();
    // Only direct children of the parent are looked at, so a buddy label placed in another
    // container is not found.
    for (QObject* o : w->parentWidget()->children()) {
        auto* label = qobject_cast<QLabel*>(o);
        if (label && label->buddy() == w)
            return CleanCaption(label->text());
    }
    return QString();
}

// Silent outside a designer, so callers must still fail through their own assertion or rethrow.
void DesignMessage(const QObject* component, const QString& text)
{
    if (ComponentDesigning(component))
        ::VtlMessageDlg(text, mtError, MsgBtn(mbOK), 0);
}

bool IsTextEdit(QObject* c)
{
    return qobject_cast<QLineEdit*>(c) || qobject_cast<QTextEdit*>(c) || qobject_cast<QPlainTextEdit*>(c);
}

// Controls of other kinds are read through their "text" property, which gives an empty string when
// they have none. Null gives an empty string too.
QString ControlText(QObject* c)
{
    if (auto* e = qobject_cast<QLineEdit*>(c))
        return e->text();
    if (auto* t = qobject_cast<QTextEdit*>(c))
        return t->toPlainText();
    if (auto* t = qobject_cast<QPlainTextEdit*>(c))
        return t->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(c))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(c))
        return g->title();
    return c ? c->property("text").toString() : QString();
}

void SetControlText(QObject* c, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(c)) {
        e->setText(text);
        // Text put in by the program must not count as a change made by the user.
        e->setModified(false);
    } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
        t->setPlainText(text);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(c)) {
        t->setPlainText(text);
    } else if (auto* l = qobject_cast<QLabel*>(c)) {
        l->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
        g->setTitle(text);
    } else if (c) {
        c->setProperty("text", text);
    }
}

// Text that is not a whole number counts as 0: " 2 " gives 2, while "1.5" and "" give 0. The value
// itself must not be null.
int32_t AsInt(TValue* v)
{
    bool ok = false;
    const int32_t n = v->GetAsString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// Walks up the parent chain, so marking a form covers everything inside it. Null yields false.
bool ComponentDesigning(const QObject* component)
{
    for (const QObject* o = component; o; o = o->parent()) {
        if (o->property("qkDesigning").toBool())
            return true;
    }
    return false;
}

TInstance FormulaSystemObject()
{
    return g_systemObject;
}

void SetFormulaSystemObject(TInstance instance)
{
    g_systemObject = instance;
}

// ---------------------------------------------------------------- descriptors

TMkCompoData::TMkCompoData(QObject* control) : fControl(control) { }

// A data source that was destroyed earlier has already set fDataLink to null in Unlink, and then
// nothing is released here.
TMkCompoData::~TMkCompoData()
{
    ClearDataLink();
}

// Replacing one source by another also resets name, format and access kind, because they refer to
// the earlier record class; set them after the source. The first assignment keeps a name that was
// given beforehand and links with it at once.
void TMkCompoData::SetDataSource(TMkDataSource* value)
{
    if (value == fDataSource)
        return;
    if (fDataSource) {
        ClearDataLink();
        fName.clear();
        fFormatStr.clear();
        fvalueAcc = vaByField;
    }
    fDataSource = value;
    GetDataLink();
}

void TMkCompoData::SetFieldName(const QString& text)
{
    // An empty name is ignored, so a binding cannot be removed this way. The same name still
    // relinks when the descriptor was bound by property before.
    if (text.isEmpty() || (fvalueAcc == vaByField && text == fName))
        return;
    fName = text;
    fvalueAcc = vaByField;
    AdjustDataLink();
}

void TMkCompoData::SetPropName(const QString& text)
{
    if (text.isEmpty() || (fvalueAcc == vaByProperty && text == fName))
        return;
    fName = text;
    fvalueAcc = vaByProperty;
    AdjustDataLink();
}

// Returns quietly while source, record class or name is still missing, so the properties can
// arrive step by step. The link returned by the source is owned by the source and may be shared
// with other descriptors.
void TMkCompoData::GetDataLink()
{
    if (!fDataSource || !fDataSource->RecClass() || fName.isEmpty())
        return;
    fDataLink = fvalueAcc == vaByField ? static_cast<TMkDataLink*>(fDataSource->GetDataLinkByField(this, fName))
                                       : static_cast<TMkDataLink*>(fDataSource->GetDataLinkByProp(this, fName));
    Assert(fDataLink != nullptr, QStringLiteral("MkCtrls.TMkCompoData.GetDataLink\r\nKein Feld oder Property '%1' verfügbar!").arg(fName));
    // typed characters follow the field's character rules, except in numeric and date edits
    TField* field = fDataLink->GetBaseField();
    auto* edit = qobject_cast<TCustomEditEx*>(fControl.data());
    if (field && edit && !qobject_cast<TCustomNumericEdit*>(edit) && !qobject_cast<TCustomDateEdit*>(edit)) {
        TValidator* v = field->CreateCharValidator();
        // The edit accepts only character validators; one of another kind is of no use here and is
        // deleted. A null result also ends in that branch, where deleting it has no effect.
        if (auto* cv = dynamic_cast<TCharValidator*>(v))
            edit->SetCharValidator(cv);
        else
            delete v;
    }
}

// The source may destroy the link when its last descriptor leaves, so the pointer must be dropped
// right after ClearLink.
void TMkCompoData::ClearDataLink()
{
    if (fDataLink) {
        if (fDataSource)
            fDataSource->ClearLink(this, fDataLink);
        fDataLink = nullptr;
    }
}

// Drops the current link, if there is one, and asks for a new one. Needed after a change of name
// and after the source has run Unlink.
void TMkCompoData::AdjustDataLink()
{
    ClearDataLink();
    GetDataLink();
    // a designer pre-fills the format with the field's enumeration texts
    if (fDataLink && fFormatStr.isEmpty() && ComponentDesigning(fControl) && !(fControl && fControl->property("qkLoading").toBool())) {
        if (TField* f = fDataLink->GetBaseField()) {
            // Each text is followed by a bar, the last one too: the texts "A" and "B" give "A|B|".
            QStringList texts;
            f->GetEnumTexts(&texts);
            for (const QString& t : texts)
                fFormatStr += t + QLatin1Char('|');
        }
    }
}

// The format is stored in the shared link, so it applies to the other descriptors of that link as
// well.
void TMkCompoData::UpdateFormatStr()
{
    if (fDataLink)
        fDataLink->SetFormatStr(fFormatStr);
}

// The event runs after the descriptor's own check, and not at all when that check throws. Handlers
// receive a null sender.
void TMkCompoData::DoValidate()
{
    Validate();
    TNotifyEvent ev = onValidate;
    ev(nullptr);
}

// Reloads the link's shared value but updates only this descriptor's control. TMkDataLink::Refresh
// updates all controls attached to the link.
void TMkCompoData::Refresh()
{
    if (!fDataLink)
        return;
    fDataLink->LoadValue();
    GetData();
}

// Saves before validating, so a validation exception does not take the saved value back. The
// validation covers every descriptor on the link, not just this one.
void TMkCompoData::Restore()
{
    if (!fDataLink)
        return;
    SetData();
    fDataLink->SaveValue();
    fDataLink->Validate();
}

// With a source the result looks like "TCustomer.Name (Fld)", or ends in "(Prop)" for a property.
// Without one, a control placed in a TMkGroupBox is shown as taking its data from the parent.
QString TMkCompoData::GetDisplayName()
{
    if (fDataSource)
        return fDataSource->GetDataRecClass() + "." + fName + (fvalueAcc == vaByField ? " (Fld)" : " (Prop)");
    auto* w = qobject_cast<QWidget*>(fControl.data());
    if (w && w->parentWidget() && w->parentWidget()->inherits("TMkGroupBox"))
        return QStringLiteral("(From parent)");
    return QStringLiteral("(Unbekannt)");
}

// The first matching class decides. Formula links have no value class, so they end in foNoFormat
// like unlinked descriptors.
TFormatMode TMkCompoData::GetFormatMode()
{
    if (!fDataSource || !fDataLink)
        return foNoFormat;
    TValueClass cls = fDataLink->GetValueClass();
    if (!cls)
        return foNoFormat;
    if (cls->InheritsFrom(TValueDate::StaticClass()) || cls->InheritsFrom(TValueTime::StaticClass())
        || cls->InheritsFrom(TValueDateTime::StaticClass()))
        return foDateTime;
    if (cls->InheritsFrom(TValueFloat::StaticClass()))
        return foFloat;
    if (cls->InheritsFrom(TValueEnum::StaticClass()))
        return foEnum;
    if (cls->InheritsFrom(TValueOrd::StaticClass()))
        return foOrd;
    return foNoFormat;
}

// Copies the binding but does not establish it: afterwards the descriptor has no link until
// GetDataLink or AdjustDataLink is called.
void TMkCompoData::Assign(const TMkCompoData& source)
{
    if (&source == this)
        return;
    ClearDataLink();  // the link belongs to the previous source
    fControl = source.fControl;
    fDataSource = source.fDataSource;
    fName = source.fName;
    fvalueAcc = source.fvalueAcc;
    fFormatStr = source.fFormatStr;
}

// Can be null even with a link, namely for a designer's link whose name did not resolve.
TValue* TMkCompoData::Value() const
{
    return fDataLink ? fDataLink->GetValue() : nullptr;
}

// Moves the link's value into the control and leaves the control as it is when there is no value.
void TMkCDBinder::GetData()
{
    TMkCompoData::GetData();
    TValue* v = Value();
    if (!v || !fControl)
        return;
    QObject* c = fControl;
    if (auto* cb = qobject_cast<QCheckBox*>(c)) {
        const int n = AsInt(v);
        // 2 stands for the partial state and 0 for unchecked; any other number, such as 1 or -1,
        // checks the box.
        cb->setCheckState(n == 2 ? Qt::PartiallyChecked : n ? Qt::Checked : Qt::Unchecked);
    } else if (auto* rb = qobject_cast<QRadioButton*>(c)) {
        rb->setChecked(AsInt(v) != 0);
    } else if (auto* sb = qobject_cast<QScrollBar*>(c)) {
        sb->setValue(AsInt(v));
    } else {
        SetControlText(c, v->GetAsString().trimmed());
    }
}

// The reverse of GetData, but for fewer kinds of control: GetData fills the "text" property of any
// other control, while nothing is read back from it here. The value changes only in the link; the
// record gets it through SaveValue.
void TMkCDBinder::SetData()
{
    TMkCompoData::SetData();
    TValue* v = Value();
    if (!v || !fControl)
        return;
    QObject* c = fControl;
    if (auto* cb = qobject_cast<QCheckBox*>(c)) {
        // The partial state has to be tested first, because isChecked() is true for it as well and
        // 2 would be stored as 1.
        v->SetAsString(QString::number(cb->checkState() == Qt::PartiallyChecked ? 2 : cb->isChecked() ? 1 : 0));
    } else if (auto* rb = qobject_cast<QRadioButton*>(c)) {
        v->SetAsString(QString::number(rb->isChecked() ? 1 : 0));
    } else if (auto* sb = qobject_cast<QScrollBar*>(c)) {
        v->SetAsString(QString::number(sb->value()));
    } else if (IsTextEdit(c) || qobject_cast<QLabel*>(c) || qobject_cast<QGroupBox*>(c)) {
        v->SetAsString(ControlText(c));
    }
}

// Empties the control alone. Link value and record keep their contents until a later SetData and
// SaveValue carry the empty state over.
void TMkCDBinder::Clear()
{
    if (!fControl)
        return;
    if (auto* cb = qobject_cast<QCheckBox*>(fControl))
        cb->setChecked(false);
    else if (auto* rb = qobject_cast<QRadioButton*>(fControl))
        rb->setChecked(false);
    else if (auto* sb = qobject_cast<QScrollBar*>(fControl))
        sb->setValue(0);
    else
        SetControlText(fControl, QString());
}

// ---------------------------------------------------------------- relation descriptor

TMkCDRelation::~TMkCDRelation() = default;

void TMkCDRelation::SetRelPropName(const QString& text)
{
    if (text == fRelPropName)
        return;
    // The cached chain was built for the old name, so it is dropped and rebuilt by the next
    // GetPropInfoChain.
    fRelPropName = text;
    fPropInfoChain.reset();
}

// Built on first use and then kept. Returns null as long as the name, the source or its record
// class is missing; the descriptor remains the owner.
TCPropInfoChain* TMkCDRelation::GetPropInfoChain()
{
    if (!fPropInfoChain && !fRelPropName.isEmpty() && fDataSource && fDataSource->RecClass())
        fPropInfoChain = std::make_unique<TCPropInfoChain>(fDataSource->RecClass(), fRelPropName);
    return fPropInfoChain.get();
}

// Forgets the relation name along with the link, so the name must be set again after relinking.
void TMkCDRelation::ClearDataLink()
{
    TMkCompoData::ClearDataLink();
    SetRelPropName(QString());
}

namespace {
// The relation of that name in the record class's table; none when unknown.
TRelate* RelationOf(TMkDataSource* ds, const QString& relPropName)
{
    if (!ds || !ds->RecClass() || relPropName.isEmpty())
        return nullptr;
    TTable* table = ds->RecClass()->GetTable();
    return table ? table->GetRelationByName(relPropName) : nullptr;
}
} // namespace

// Makes rec the partner record of the relation by writing it into the relation property of the
// current record, then brings the dependent controls into line. Null detaches the partner where
// the relation kind permits it.
void TMkCDRelation::SetForeignRecord(TRecord* rec)
{
    TRelate* rel = RelationOf(fDataSource, fRelPropName);
    // A relation that the table does not know counts as optional, so null may then be written to
    // the property as well.
    const bool optional = !rel || rel->fRelKind == rkCC || rel->fRelKind == rk1C || rel->fRelKind == rkNC
                          || rel->fRelKind == rkUnsafe;
    const bool unsafe = rel && rel->fRelKind == rkUnsafe;
    TCPropInfoChain* chain = fDataSource && fDataSource->RecClass() ? GetPropInfoChain() : nullptr;
    if (chain && (rec || optional)) {
        // The property must be written before the refresh, because the links with paths across
        // this relation read through it.
        SetObjProp(TInstance(fDataSource->GetDataRec()), chain->GetLastProp()->GetPropInfo(), TInstance(rec));
        if (rec) {
            fDataSource->RefreshRelation(fRelPropName);
            Refresh();
        } else {
            fDataSource->ClearRelation(fRelPropName);
            Clear();
        }
        return;
    }
    // Reached without a property chain, or with a null rec for a relation that demands a partner.
    // The property keeps its value and only controls are emptied.
    if (fDataSource) {
        fDataSource->ClearRelation(fRelPropName);
        if (!unsafe)
            Clear();
    }
}

void TMkCDRelation::RefreshRelation()
{
    if (!fRelPropName.isEmpty() && fDataLink)
        fDataLink->DataSource()->RefreshRelation(fRelPropName);
}

// An input that matches no partner is rejected only for the kinds rkC1, rk11 and rkN1; with other
// kinds, or an unknown relation, it passes.
void TMkCDRelation::Validate()
{
    if (EditIsValid())
        return;
    TRelate* rel = RelationOf(fDataSource, fRelPropName);
    // The message begins with a blank because PrepareForControl puts the caption in front: "Kunde"
    // gives "Kunde 'Abc' existiert nicht."
    if (rel && (rel->fRelKind == rkC1 || rel->fRelKind == rk11 || rel->fRelKind == rkN1))
        throw EValidationViolation(QStringLiteral(" %1 existiert nicht.").arg("'" + ControlText(fControl) + "'"));
}

// ---------------------------------------------------------------- columns

void TMkCDColumn::Assign(const TMkCompoData& source)
{
    TMkCompoData::Assign(source);
    if (auto* col = dynamic_cast<const TMkCDColumn*>(&source))
        fOrigColumn = col->fOrigColumn;
}

// Decides the item type for Add; the hint list supplies its own version to get items with hint
// settings.
std::unique_ptr<TMkCompoDataItem> TMkCompoDataList::CreateItem()
{
    return std::make_unique<TMkCompoDataItem>(CreateDescriptor());
}

// The list owns the item. The returned pointer stays valid while the list grows, since the items
// are held by unique_ptr.
TMkCompoDataItem* TMkCompoDataList::Add()
{
    m_items.push_back(CreateItem());
    return m_items.back().get();
}

void TMkCompoDataList::Assign(const TMkCompoDataList& source)
{
    if (&source == this)
        return;
    // Both lists must be of exactly the same type, because Add creates items of this list's type
    // and they have to match those being copied.
    Assert(typeid(source) == typeid(*this), QStringLiteral("MkCtrls.TMkCompoDataList.Assign"));
    fControl = source.fControl;
    m_items.clear();
    for (const auto& item : source.m_items)
        Add()->Assign(*item);
}

// Skips items that already have a link, so it can be called repeatedly while sources become
// complete.
void TMkCompoDataList::GetDataLink()
{
    for (auto& item : m_items) {
        if (!item->compoData()->DataLink())
            item->compoData()->GetDataLink();
    }
}

// Also touches only items without a link. To force new links for all of them, call ClearDataLink
// first.
void TMkCompoDataList::AdjustDataLink()
{
    for (auto& item : m_items) {
        if (!item->compoData()->DataLink())
            item->compoData()->AdjustDataLink();
    }
}

void TMkCompoDataList::ClearDataLink()
{
    for (auto& item : m_items) {
        if (item->compoData()->DataLink())
            item->compoData()->ClearDataLink();
    }
}

void TMkHintCompoDataItem::Assign(const TMkCompoDataItem& source)
{
    TMkCompoDataItem::Assign(source);
    // A source without hint settings copies only the common part and leaves the hint settings of
    // this item unchanged.
    if (auto* hint = dynamic_cast<const TMkHintCompoDataItem*>(&source)) {
        showHint = hint->showHint;
        hintFormatString = hint->hintFormatString;
        hintPropList = hint->hintPropList;
        onGetHintText = hint->onGetHintText;
    }
}

std::unique_ptr<TMkCompoDataItem> TMkHintCompoDataList::CreateItem()
{
    return std::make_unique<TMkHintCompoDataItem>(CreateDescriptor());
}

// Builds the list of enumeration names for a descriptor bound by name to a source; both are
// asserted. Without a base field or enumeration names the descriptor's own format is returned.
QString BuildFormatEnumStr(TMkCompoData* data)
{
    Assert(data && data->dataSource(), QStringLiteral("MkCtrls.BuildFormatEnumStr 1"));
    Assert(!data->propName().isEmpty(), QStringLiteral("MkCtrls.BuildFormatEnumStr 2"));
    QString result = data->formatStr();
    TField* field = data->DataLink() ? data->DataLink()->GetBaseField() : nullptr;
    if (!field)
        return result;
    QStringList names;
    for (const auto& attrib : field->fAttributes) {
        if (auto* e = dynamic_cast<TEnumAttrib*>(attrib.get())) {
            // Only tokens at even positions are names to use: the tokens A, x, B, y give "A|B",
            // without a bar at the end.
            for (int i = 0; i < e->fTokens.size(); i += 2)
                names << e->fTokens.at(i);
        }
    }
    return names.isEmpty() ? result : names.join(QLatin1Char('|'));
}

// ---------------------------------------------------------------- general binders

TMkCDBinder* TMkCDBinders::Add()
{
    m_items.push_back(std::make_unique<TMkCDBinder>());
    return m_items.back().get();
}

// Replaces all binders of this list by copies; the descriptors held so far are destroyed and
// release their links.
void TMkCDBinders::Assign(const TMkCDBinders& source)
{
    if (&source == this)
        return;
    m_items.clear();
    for (const auto& b : source.m_items) {
        TMkCDBinder* copy = Add();
        copy->SetControl(b->Control());
        // The copy is bound to this list's owner and not to the source of the original, so its
        // name is looked up in the owner's record class.
        copy->SetDataSource(fOwner);
        // An empty field name is taken to mean that the original is bound by property.
        if (!b->fieldName().isEmpty())
            copy->SetFieldName(b->fieldName());
        else
            copy->SetPropName(b->propName());
        copy->SetFormatStr(b->formatStr());
    }
}

// Links at once when the owner already has a record class; otherwise the binder waits for a later
// AdjustDataLink. The list keeps ownership of the returned binder.
TMkCDBinder* TMkCDBinders::Bind(QObject* control, const QString& fieldName)
{
    TMkCDBinder* b = Add();
    b->SetControl(control);
    b->SetDataSource(fOwner);
    b->SetFieldName(fieldName);
    return b;
}

// ---------------------------------------------------------------- data links

TMkDataLink::TMkDataLink(TMkDataSource* dataSource) : fDataSource(dataSource) { }

TMkDataLink::~TMkDataLink() = default;

// The base class only discards the cached value; the derived classes create the new one straight
// after it.
void TMkDataLink::LoadValue()
{
    fValue.reset();
}

// A descriptor that asks again for the same link is listed once, so it is not loaded or stored
// twice.
void TMkDataLink::AddToMkCDList(TMkCompoData* d)
{
    if (std::find(fMkCDList.begin(), fMkCDList.end(), d) == fMkCDList.end())
        fMkCDList.push_back(d);
}

// True tells ClearLink that no descriptor is left and the link can be destroyed.
bool TMkDataLink::RemoveFromMkCDList(TMkCompoData* d)
{
    std::erase(fMkCDList, d);
    return fMkCDList.empty();
}

// Of several attached controls, the one attached last represents the link in messages and receives
// the focus.
QObject* TMkDataLink::GetControl() const
{
    return fMkCDList.empty() ? nullptr : fMkCDList.back()->Control();
}

QString TMkDataLink::GetName()
{
    return LabelCaptionFor(GetControl());
}

QString TMkDataLink::GetDefFormatStr()
{
    TField* f = GetBaseField();
    return f ? f->GetFormatStr() : QString();
}

// A format set on the link takes precedence over the one of the field.
QString TMkDataLink::EffectiveFormat()
{
    return fFormatStr.isEmpty() ? GetDefFormatStr() : fFormatStr;
}

void TMkDataLink::SetFormatStr(const QString& str)
{
    if (str == fFormatStr)
        return;
    fFormatStr = str;
    // Clearing the link's format brings the field's default back, and a value that is already
    // loaded gets it immediately.
    const QString fmt = EffectiveFormat();
    if (fValue && !fmt.isEmpty())
        fValue->SetFormat(fmt);
}

void TMkDataLink::Validate()
{
    for (TMkCompoData* d : fMkCDList)
        d->DoValidate();
}

void TMkDataLink::Refresh()
{
    LoadValue();
    for (TMkCompoData* d : fMkCDList)
        d->GetData();
}

// All controls write into the same cached value in the order they were attached, so the last one
// decides what SaveValue stores.
void TMkDataLink::Restore()
{
    for (TMkCompoData* d : fMkCDList)
        d->SetData();
    SaveValue();
    Validate();
}

// Like Restore, but without any check, for taking over input that may still be incomplete.
void TMkDataLink::RestoreWoValidate()
{
    for (TMkCompoData* d : fMkCDList)
        d->SetData();
    SaveValue();
}

void TMkDataLink::Clear()
{
    for (TMkCompoData* d : fMkCDList)
        d->Clear();
}

void TMkDataLink::InitDefault()
{
    for (TMkCompoData* d : fMkCDList)
        d->InitDefault();
}

// Without a base field, as with formulas and paths across relations, the answer is true; only a
// field of data type 0 makes it false.
bool TMkDataLink::IsUnicode()
{
    TField* f = GetBaseField();
    return !(f && f->GetDataType() == 0);
}

// Completes a validation error with caption, control and help context. Callers catch by reference
// and rethrow with a plain throw, so these additions reach the outer handler.
void TMkDataLink::PrepareForControl(EValidationViolation& e)
{
    e.SetMessage(GetName() + e.Message());
    QObject* c = GetControl();
    e.fControl = c;
    if (auto* w = qobject_cast<QWidget*>(c)) {
        if (QWidget::mouseGrabber() == w)
            w->releaseMouse();  // a pending mouse mode of the control ends
        QWidget* form = w->window();
        // The focus moves only where the control can take it; on a hidden or disabled form the
        // error is still reported, just without a focus change.
        if (form->isVisible() && form->isEnabled() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::OtherFocusReason);
        e.HelpContext = w->property("HelpContext").toInt();
    }
}

TMkDataLinkField::TMkDataLinkField(TMkDataSource* aDataSource, TField* aField) : TMkDataLink(aDataSource), fField(aField)
{
    // The null checks must precede the third assertion, whose message reads the names of both
    // objects.
    Assert(aDataSource != nullptr, QStringLiteral("TMkDataLinkField.Create 1"));
    Assert(aField != nullptr, QStringLiteral("TMkDataLinkField.Create 2"));
    Assert(aDataSource->RecClass() != nullptr, QStringLiteral("TMkDataLinkField.Create 3\r\naDataSource.name: %1\r\naField.name: %2")
                                                   .arg(aDataSource->objectName(), aField->fName));
}

// Created on first use and then cached. After the source switches to another record, LoadValue is
// needed, or the value of the earlier record is returned.
TValue* TMkDataLinkField::GetValue()
{
    if (!fValue)
        fValue = CreateValueForRec(fDataSource->GetDataRec(), nullptr);
    return fValue.get();
}

void TMkDataLinkField::LoadValue()
{
    TMkDataLink::LoadValue();
    GetValue();
}

QString TMkDataLinkField::GetName()
{
    const QString name = TMkDataLink::GetName();
    return name.isEmpty() ? fField->fName : name;
}

TValueClass TMkDataLinkField::GetValueClass()
{
    return ValueClassOfDataType(fField->fDataType, fField->fSize);
}

std::unique_ptr<TValue> TMkDataLinkField::CreateValueForRec(TRecord* rec, TPropCache*)
{
    std::unique_ptr<TValue> v(fField->CreateValue(rec));
    const QString fmt = EffectiveFormat();
    if (!fmt.isEmpty())
        v->SetFormat(fmt);
    return v;
}

// The field's own rules come first and the descriptors' checks second; an error from either is
// completed for the control before it goes on.
void TMkDataLinkField::Validate()
{
    try {
        fField->Validate(fDataSource->GetDataRec());
        TMkDataLink::Validate();
    } catch (EValidationViolation& e) {
        PrepareForControl(e);
        throw;
    }
}

TMkDataLinkProp::TMkDataLinkProp(TMkDataSource* aDataSource, const QString& aPropName) : TMkDataLink(aDataSource)
{
    Assert(aDataSource != nullptr, QStringLiteral("TMkDataLinkProp.Create 1"));
    Assert(aDataSource->RecClass() != nullptr, QStringLiteral("TMkDataLinkProp.Create 2\r\naDataSource.name: %1\r\naPropName: %2")
                                                   .arg(aDataSource->objectName(), aPropName));
    // A plain property path becomes a chain and anything else is parsed as a formula. Exactly one
    // of the two members is set, or neither when the name failed to resolve in a designer.
    if (TFormula::IsPropOnly(aPropName)) {
        try {
            fPropInfoChain = std::make_unique<TCPropInfoChain>(aDataSource->RecClass(), aPropName);
        } catch (const Exception&) {
            // a designer keeps the link without chain and says why
            if (!ComponentDesigning(aDataSource))
                throw;
            DesignMessage(aDataSource, QStringLiteral("Kein Property '%1' verfügbar!").arg(aPropName));
        }
    } else {
        FFormula = std::make_unique<TFormula>();
        if (TInstance system = FormulaSystemObject())
            FFormula->AddSimpleObject(QStringLiteral("System"), system);
        // The callback asks the source for its record each time it is called, so the formula sees
        // the record that is current then, including a borrowed one. The captured pointer stays
        // valid because the source owns this link.
        TMkDataSource* ds = aDataSource;
        FFormula->AddCalculatedObject(aDataSource->RecClass()->GetTableName(), aDataSource->RecClass(),
                                      [ds](const QString&, TInstance& instance, TPropCache*& cache) {
                                          instance = TInstance(ds->GetDataRec());
                                          cache = nullptr;
                                      });
        try {
            FFormula->SetPropPathOrExpr(aPropName);
            FFormula->Parse();
        } catch (const EFormulaError& e) {
            // Dropping the formula marks the link as unresolved; GetValue then returns null
            // instead of evaluating a broken expression.
            FFormula.reset();
            if (!ComponentDesigning(aDataSource))
                throw;
            DesignMessage(aDataSource, e.Message());
        }
    }
}

TMkDataLinkProp::~TMkDataLinkProp() = default;

QString TMkDataLinkProp::GetPropName() const
{
    if (fPropInfoChain)
        return fPropInfoChain->GetName();
    if (FFormula)
        return FFormula->GetPropPathOrExpr();
    return QString();
}

TValue* TMkDataLinkProp::GetValue()
{
    if (!fPropInfoChain && !FFormula)
        return nullptr;  // a designer's link whose name did not resolve
    if (!fValue)
        fValue = CreateValueForRec(fDataSource->GetDataRec(), fDataSource->PropCache());
    return fValue.get();
}

void TMkDataLinkProp::LoadValue()
{
    TMkDataLink::LoadValue();
    GetValue();
}

void TMkDataLinkProp::SaveValue()
{
    // paths across relations and formulas are never written back
    if (fPropInfoChain && fPropInfoChain->GetSimple() && !fPropInfoChain->GetLastProp()->GetNoWrite())
        fPropInfoChain->SaveValue(TInstance(fDataSource->GetDataRec()), GetValue());
}

// Gives null for formulas and for paths across relations, so such links get no field format, no
// character rules and no field validation. It also needs a record, which the source creates on
// demand.
TField* TMkDataLinkProp::GetBaseField()
{
    if (!fPropInfoChain || !fPropInfoChain->GetSimple())
        return nullptr;
    TRecord* rec = fDataSource->GetDataRec();
    if (!rec)
        return nullptr;
    if (TField* f = rec->GetFieldByPropName(fPropInfoChain->GetLastProp()->GetName()))
        return f;
    // Second attempt, for a property named differently from its field: the storage position
    // identifies the field. A negative offset means that there is none.
    const int offset = fPropInfoChain->FieldOffset();
    return offset >= 0 ? rec->GetFieldByOffset(offset) : nullptr;
}

TValueClass TMkDataLinkProp::GetValueClass()
{
    return fPropInfoChain ? fPropInfoChain->GetValueClass() : nullptr;
}

// Tries the label's caption first, then the last property of the path with a capital first letter,
// then the whole path or expression. Without a label, "customer.city" gives "City".
QString TMkDataLinkProp::GetName()
{
    const QString name = TMkDataLink::GetName();
    if (!name.isEmpty())
        return name;
    if (fPropInfoChain && !fPropInfoChain->GetEmpty()) {
        QString n = fPropInfoChain->GetLastProp()->GetName();
        if (!n.isEmpty())
            n[0] = n[0].toUpper();
        return n;
    }
    return GetPropName();
}

// Creates the value for a property chain or a formula. Only the chain reads from rec; a formula
// gets its record through the callback registered in the constructor.
std::unique_ptr<TValue> TMkDataLinkProp::CreateValueForRec(TRecord* rec, TPropCache* propCache)
{
    const QString fmt = EffectiveFormat();
    std::unique_ptr<TValue> v;
    if (fPropInfoChain) {
        try {
            if (!fPropInfoChain->GetLastProp()->GetNoRead())
                v = fPropInfoChain->CreateValueCache(TInstance(rec), propCache);
        } catch (...) {
            if (!v && GetValueClass())
                v = GetValueClass()->CreateFromStr(QString());
            throw;
        }
        // A property that cannot be read, or a path that yields nothing, gets an empty value of
        // the right class, so the control shows blank instead of staying unset.
        if (!v && GetValueClass())
            v = GetValueClass()->CreateFromStr(QString());
        if (v && !fmt.isEmpty())
            v->SetFormat(fmt);
        return v;
    }
    // An evaluation error does not leave this method: its message becomes the value and appears in
    // the control as text.
    try {
        FFormula->Eval();
        // The copy makes the cached value independent of the formula's own result object.
        v = FFormula->Result()->CreateCopy();
        if (!fmt.isEmpty())
            v->SetFormat(fmt);
    } catch (const Exception& e) {
        v = TValueString::StaticClass()->CreateFromStr(e.Message());
    }
    return v;
}

void TMkDataLinkProp::Validate()
{
    try {
        if (fPropInfoChain && fPropInfoChain->GetSimple()) {
            if (TField* f = GetBaseField())
                f->ValidateByValue(GetValue());
        }
        TMkDataLink::Validate();
    } catch (ENotNullViolation& e) {
        // an empty number of an auto-numbered edit is allowed: the database assigns it
        QObject* c = GetControl();
        // ENotNullViolation is caught ahead of its base class to allow this exception. Returning
        // here also skips the descriptors' checks if the field check raised the error.
        if (c && c->inherits("TMkOverEdit") && c->property("autoIncrement").toBool())
            return;
        PrepareForControl(e);
        throw;
    } catch (EValidationViolation& e) {
        PrepareForControl(e);
        throw;
    }
}

// ---------------------------------------------------------------- data source

TMkDataSource::TMkDataSource(QObject* owner) : QObject(owner), fBoundCtrls(this) { }

// The source's own binders go first and leave their links in the regular way; Unlink then detaches
// descriptors held elsewhere.
TMkDataSource::~TMkDataSource()
{
    fBoundCtrls.Clear();
    Unlink();
}

void TMkDataSource::Unlink()
{
    // the descriptors forget their links; they obtain new ones through AdjustDataLink
    for (auto& link : fDLList) {
        for (TMkCompoData* d : link->Descriptors())
            d->fDataLink = nullptr;
    }
    // Destroying the links must come after the loop above, or the descriptors would keep pointers
    // to deleted objects.
    fDLList.clear();
    fPropCache.Clear();
}

// The dictionary has to be set before any class. A different class discards the record and all
// links, so descriptors must obtain theirs again through AdjustDataLink.
void TMkDataSource::SetRecClass(TRecordClass cls)
{
    if (!fDictionary && cls)
        throw EAssertionFailed(QStringLiteral("MkCtrls.TMkDataSource.SetName\r\nKein 'dictName' zugewiesen!"));
    if (cls == fRecClass)
        return;
    fDataRec.reset();
    fRecClass = cls;
    Unlink();
}

QString TMkDataSource::GetDataRecClass() const
{
    return fRecClass ? fRecClass->ClassName() : QString();
}

// Searches the dictionary's registered record classes first and its tables only when that fails.
// The comparison is case-sensitive, and the last match within each search is taken.
void TMkDataSource::SetDataRecClass(const QString& name)
{
    if (name == GetDataRecClass())
        return;
    if (!fDictionary)
        throw EAssertionFailed(QStringLiteral("MkCtrls.TMkDataSource.SetName\r\nKein 'dictName' zugewiesen!"));
    TRecordClass found = nullptr;
    for (TRecordClass cls : fDictionary->fRecords) {
        if (cls && cls->ClassName() == name)
            found = cls;
    }
    if (!found) {
        for (int i = 0; i < fDictionary->GetTableCount(); ++i) {
            TTable* t = fDictionary->GetTableI(i);
            if (t->fRecordClass && t->fRecordClass->ClassName() == name)
                found = static_cast<TRecordClass>(t->fRecordClass);
        }
    }
    if (!found)
        DesignMessage(this, QStringLiteral("Keine Record-Klasse '%1' verfügbar!").arg(name));
    Assert(found != nullptr, QStringLiteral("MkCtrls.TMkDataSource.SetName"));
    fDataRec.reset();
    fRecClass = found;
    Unlink();
}

// The record class belongs to the old dictionary and is therefore reset too; it must be set again
// afterwards.
void TMkDataSource::SetDictionary(TDictionary* dict)
{
    if (dict == fDictionary)
        return;
    Unlink();
    fDataRec.reset();
    fRecClass = nullptr;
    fDictionary = dict;
}

QString TMkDataSource::GetDictName() const
{
    return fDictionary ? fDictionary->fName : QString();
}

// Finds the dictionary by name among the active ones. After a switch there is no record class, so
// SetRecClass or SetDataRecClass has to follow.
void TMkDataSource::SetDictName(const QString& name)
{
    if (fDictionary && name == fDictionary->fName)
        return;
    TDictList* list = Dictionaries();
    if (!list)
        DesignMessage(this, QStringLiteral("Keine Datenbanken aktiv!"));
    Assert(list != nullptr, QStringLiteral("MkCtrls.TMkDataSource.SetDictName\r\nKeine Datenbanken aktiv!"));
    fRecClass = nullptr;
    fDataRec.reset();
    TDictionary* dict = list->GetDictByName(name);
    if (!dict)
        DesignMessage(this, QStringLiteral("Keine Datenbank '%1' verfügbar!").arg(name));
    Assert(dict != nullptr, QStringLiteral("MkCtrls.TMkDataSource.SetDictName\r\nKeine Datenbank '%1' verfügbar!").arg(name));
    fDictionary = dict;
    Unlink();
}

void TMkDataSource::Assign(const TMkDataSource& source)
{
    if (&source == this)
        return;
    // The dictionary comes first, since SetRecClass requires one and SetDictionary clears the
    // class. Record contents, bound controls and the notify hook are not copied.
    SetDictionary(source.fDictionary);
    SetRecClass(source.fRecClass);
    SetFilter(source.fFilter);
    onBeforeInit = source.onBeforeInit;
    onAfterInit = source.onAfterInit;
    onBeforeRead = source.onBeforeRead;
    onAfterRead = source.onAfterRead;
    onBeforeWrite = source.onBeforeWrite;
    onAfterWrite = source.onAfterWrite;
    onBeforeRefresh = source.onBeforeRefresh;
    onAfterRefresh = source.onAfterRefresh;
    onBeforeRestore = source.onBeforeRestore;
    onAfterRestore = source.onAfterRestore;
}

// Reaches an existing record at once; a record created later receives the filter in GetDataRec.
// Null removes it.
void TMkDataSource::SetFilter(TMkFilter* filter)
{
    fFilter = filter;
    if (fDataRec)
        fDataRec->GetPB()->SetFilter(filter ? filter->Filter() : nullptr);
}

// A borrowed record takes precedence over the source's own one, which is created on first use and
// belongs to the source. Null is returned only when neither a borrowed record nor a record class
// is set.
TRecord* TMkDataSource::GetDataRec()
{
    if (fBorrowedRec)
        return fBorrowedRec;
    if (fDataRec)
        return fDataRec.get();
    if (!fRecClass)
        return nullptr;
    fDataRec.reset(fRecClass->Create());
    fDataRec->SetDictionary(fDictionary);
    if (fFilter)
        fDataRec->GetPB()->SetFilter(fFilter->Filter());
    return fDataRec.get();
}

TMkPB* TMkDataSource::GetPb()
{
    TRecord* rec = GetDataRec();
    Assert(rec != nullptr, QStringLiteral("MkCtrls.TMkDataSource.GetPb: keine Record-Klasse"));
    return rec->GetPB();
}

QString TMkDataSource::GetTableName() const
{
    return fRecClass ? fRecClass->GetTableName() : QString();
}

void TMkDataSource::Fire(const TNotifyEvent& ev)
{
    // Calling a copy lets a handler replace the event while it is running.
    TNotifyEvent copy = ev;
    copy(this);
}

void TMkDataSource::Hook(TSyncType kind)
{
    TSynchronizeEvent hook = fNotifyHook;
    hook(this, kind);
}

// The sequence shared by all positioning methods: event, operation, event, hook. An exception from
// the operation skips the last two. None of them updates the controls; that takes a Refresh, as in
// Load.
void TMkDataSource::Read()
{
    Fire(onBeforeRead);
    GetPb()->Curr();
    Fire(onAfterRead);
    Hook(syRead);
}

void TMkDataSource::First()
{
    Fire(onBeforeRead);
    GetPb()->First();
    Fire(onAfterRead);
    Hook(syRead);
}

void TMkDataSource::Last()
{
    Fire(onBeforeRead);
    GetPb()->Last();
    Fire(onAfterRead);
    Hook(syRead);
}

void TMkDataSource::Prev()
{
    Fire(onBeforeRead);
    GetPb()->Prev();
    Fire(onAfterRead);
    Hook(syRead);
}

void TMkDataSource::Next()
{
    Fire(onBeforeRead);
    GetPb()->Next();
    Fire(onAfterRead);
    Hook(syRead);
}

// Writes the record as it stands, without reading the controls; Save does that beforehand.
// fInsertAtSave decides between a new record and a change to the existing one.
void TMkDataSource::Write()
{
    Fire(onBeforeWrite);
    if (fInsertAtSave)
        GetPb()->Insert();
    else
        GetPb()->Update();
    Fire(onAfterWrite);
    Hook(syWrite);
}

// Prepares an empty record for input. onBeforeInit runs after the record has been reset and before
// Refresh, so values a handler puts into the record show up in the controls.
void TMkDataSource::Init()
{
    Clear();
    GetDataRec()->ReInit();
    Fire(onBeforeInit);
    Refresh();
    // Has to follow Refresh, which would otherwise overwrite the defaults with the values of the
    // reset record.
    InitDefault();
    Fire(onAfterInit);
    Hook(syInit);
}

void TMkDataSource::RefreshLinks(bool tolerateNotFound)
{
    // The count is fixed beforehand, so links added during the loop are not visited, and the
    // second condition ends it when links disappear. Access by index keeps working when the list
    // is reallocated.
    const size_t n = fDLList.size();
    for (size_t i = 0; i < n && i < fDLList.size(); ++i) {
        try {
            fDLList[i]->Refresh();
        } catch (const EMkError& e) {
            // With tolerateNotFound, status 4 abandons just this link and the loop goes on; any
            // other status ends the whole refresh.
            if (!tolerateNotFound || e.GetStatus() != 4)
                throw;
        }
    }
}

// The property cache is emptied before and after, so entries live for one pass and do not outlast
// a change of record. Unlike Read, the hook runs before the closing event, so slaves are already
// refreshed when onAfterRefresh fires.
void TMkDataSource::Refresh()
{
    fPropCache.Clear();
    Fire(onBeforeRefresh);
    RefreshLinks(true);
    Hook(syRefresh);
    Fire(onAfterRefresh);
    fPropCache.Clear();
}

// Makes rec the current record while f runs; rec stays the caller's. The guard puts the previous
// record back when f throws as well, and remembering it allows nested calls.
template <class F>
void TMkDataSource::WithRec(TRecord* rec, F f)
{
    TRecord* previous = fBorrowedRec;
    fBorrowedRec = rec;
    struct Back {
        TMkDataSource* ds;
        TRecord* previous;
        ~Back() { ds->fBorrowedRec = previous; }
    } back{this, previous};
    f();
}

// Unlike Refresh, status 4 is not tolerated here. The links keep the values taken from rec after
// the return, until the next refresh.
void TMkDataSource::RefreshWithRec(TRecord* rec)
{
    WithRec(rec, [&] {
        fPropCache.Clear();
        Fire(onBeforeRefresh);
        RefreshLinks(false);
        Hook(syRefresh);
        Fire(onAfterRefresh);
        fPropCache.Clear();
    });
}

// Takes all controls into the record. Each link validates right after saving, so an error stops
// the loop with the earlier links already stored; the check of the whole record follows
// onAfterRestore, which can still complete it.
void TMkDataSource::Restore()
{
    Fire(onBeforeRestore);
    for (size_t i = 0; i < fDLList.size(); ++i)
        fDLList[i]->Restore();
    Fire(onAfterRestore);
    GetDataRec()->ValidateEx();
    Hook(syRestore);
}

void TMkDataSource::RestoreWoValidate()
{
    Fire(onBeforeRestore);
    for (size_t i = 0; i < fDLList.size(); ++i)
        fDLList[i]->RestoreWoValidate();
    Fire(onAfterRestore);
    Hook(syRestore);
}

void TMkDataSource::RestoreWithRec(TRecord* rec)
{
    WithRec(rec, [&] { Restore(); });
}

void TMkDataSource::InitDefault()
{
    for (size_t i = 0; i < fDLList.size(); ++i)
        fDLList[i]->InitDefault();
}

void TMkDataSource::Clear()
{
    for (size_t i = 0; i < fDLList.size(); ++i)
        fDLList[i]->Clear();
}

// With clearRecord the key arguments are ignored: an empty record is prepared and the next Save
// inserts it. Otherwise the record with the given key is read and shown, and Save updates it.
void TMkDataSource::Load(int keyNo, const TKeyBuffer& key, bool clearRecord)
{
    fInsertAtSave = clearRecord;
    if (clearRecord) {
        Init();
        return;
    }
    // The number is passed on as int8_t, which cannot hold more than 127.
    if (keyNo < 0 || keyNo > 127)
        throw ERangeError(QStringLiteral("Schlüsselnummer außerhalb des Bereichs"));
    TMkPB* pb = GetPb();
    pb->SetKeyNo(int8_t(keyNo));
    pb->keyBuffer() = key;
    Read();
    Refresh();
}

// Reads by key and falls back to an empty record. Found: shown, and Save updates it. Not found:
// Init, and Save inserts. Found with forceInsert: the contents are shown, but Save inserts them as
// a new record.
void TMkDataSource::LoadOrInit(int keyNo, const TKeyBuffer& key, bool forceInsert)
{
    if (keyNo < 0 || keyNo > 127)
        throw ERangeError(QStringLiteral("Schlüsselnummer außerhalb des Bereichs"));
    TMkPB* pb = GetPb();
    pb->SetKeyNo(int8_t(keyNo));
    pb->keyBuffer() = key;
    // With status 4 in the filter a missing record is reported through pb->status() and not as an
    // exception. The entry is taken out again on both paths, so later operations report it as
    // usual.
    pb->InclStatusFilter({4});
    try {
        Read();
    } catch (...) {
        pb->ExclStatusFilter({4});
        throw;
    }
    pb->ExclStatusFilter({4});
    fInsertAtSave = forceInsert || pb->status() != 0;
    if (pb->status() != 0)
        Init();
    else
        Refresh();
}

// An exception in Restore prevents the write. The flag is reset only after a successful write, so
// repeating a failed insert is an insert again.
void TMkDataSource::Save()
{
    Restore();
    Write();
    fInsertAtSave = false;
}

// Reloads the links whose path leads through the given relation. The property must exist in the
// record class, which is asserted.
void TMkDataSource::RefreshRelation(const QString& propName)
{
    Assert(fRecClass && TCTypeInfo(fRecClass).CreatePropInfo(propName) != nullptr,
           QStringLiteral("MkCtrls.RefreshRelation\r\nPropName : %1 not found").arg(propName));
    // The cache may still hold objects reached through the previous partner record, so it has to
    // be empty before the links read again.
    fPropCache.Clear();
    for (auto& link : fDLList) {
        auto* p = dynamic_cast<TMkDataLinkProp*>(link.get());
        if (!p)
            continue;
        const QString path = p->GetPropName();
        const int dot = path.indexOf(QLatin1Char('.'));
        // Compares the part before the first dot, ignoring case: "Customer" matches
        // "customer.City" but neither "Customer" itself nor "CustomerNo.X".
        if (dot > 0 && path.left(dot).compare(propName, Qt::CaseInsensitive) == 0)
            p->Refresh();
    }
    fPropCache.Clear();
}

// Selects the links as RefreshRelation does but only empties their controls; the cached values and
// the record stay unchanged.
void TMkDataSource::ClearRelation(const QString& propName)
{
    for (auto& link : fDLList) {
        auto* p = dynamic_cast<TMkDataLinkProp*>(link.get());
        if (!p)
            continue;
        const QString path = p->GetPropName();
        const int dot = path.indexOf(QLatin1Char('.'));
        if (dot > 0 && path.left(dot).compare(propName, Qt::CaseInsensitive) == 0)
            p->Clear();
    }
}

TKeyBuffer TMkDataSource::GetCurrentKey(int keyNr)
{
    return GetDataRec()->ExtractToKeyBuffer(keyNr);
}

// Returns the one link for a field and creates it when needed, so all controls bound to the field
// share a value. Names are case-sensitive. For an unknown name the assertion in the link's
// constructor fails.
TMkDataLinkField* TMkDataSource::GetDataLinkByField(TMkCompoData* aMkCD, const QString& aFieldName)
{
    TTable* table = fRecClass ? fRecClass->GetTable() : nullptr;
    TField* field = nullptr;
    if (table) {
        for (int i = 0; i < table->GetFieldCount(); ++i) {
            if (table->GetField(i)->fName == aFieldName)
                field = table->GetField(i);
        }
    }
    if (!field)
        DesignMessage(this, QStringLiteral("Kein Feld '%1' verfügbar!").arg(aFieldName));
    for (auto& link : fDLList) {
        auto* f = dynamic_cast<TMkDataLinkField*>(link.get());
        if (f && field && f->Field() == field) {
            f->AddToMkCDList(aMkCD);
            return f;
        }
    }
    auto* link = new TMkDataLinkField(this, field);
    fDLList.emplace_back(link);
    link->AddToMkCDList(aMkCD);
    return link;
}

// Links are shared when path or expression is spelled exactly alike. The list owns the new link;
// the descriptor is merely registered with it.
TMkDataLinkProp* TMkDataSource::GetDataLinkByProp(TMkCompoData* aMkCD, const QString& aPropName)
{
    for (auto& link : fDLList) {
        auto* p = dynamic_cast<TMkDataLinkProp*>(link.get());
        if (p && p->GetPropName() == aPropName) {
            p->AddToMkCDList(aMkCD);
            return p;
        }
    }
    auto* link = new TMkDataLinkProp(this, aPropName);
    fDLList.emplace_back(link);
    link->AddToMkCDList(aMkCD);
    return link;
}

void TMkDataSource::ClearLink(TMkCompoData* aMkCD, TMkDataLink* aDataLink)
{
    for (auto it = fDLList.begin(); it != fDLList.end(); ++it) {
        if (it->get() == aDataLink) {
            // The last descriptor takes the link with it, after which aDataLink and the iterator
            // are invalid; hence the return straight after.
            if (aDataLink->RemoveFromMkCDList(aMkCD))
                fDLList.erase(it);
            return;
        }
    }
}

// ---------------------------------------------------------------- filter and connector

TMkFilter::TMkFilter(QObject* owner)
    : QObject(owner), fUniversal(std::make_unique<TUniversalFilter>()), onFilter(fUniversal->onFilter),
      onFilterStop(fUniversal->onFilterStop), OnStartKey(fUniversal->OnStartKey), OnEndKey(fUniversal->OnEndKey)
{
}

TMkFilter::~TMkFilter() = default;

TMkDSConnect::TMkDSConnect(QObject* owner) : QObject(owner) { }

// The master's hook points into this object, so it must be taken out before the object goes.
TMkDSConnect::~TMkDSConnect()
{
    if (fMaster)
        Unhook();
}

// Puts this connector in front of the hook set so far and remembers that one, so several
// connectors can hang on the same master.
void TMkDSConnect::Hook()
{
    if (!fMaster)
        return;
    fPrevNotifyHook = fMaster->fNotifyHook;
    fMaster->fNotifyHook = TSynchronizeEvent(this, &TMkDSConnect::Notify);
}

void TMkDSConnect::Unhook()
{
    if (!fMaster)
        return;
    // Connectors must be unhooked in reverse order. If A and then B were hooked to a master, B has
    // to go first, because A's saved hook knows nothing of B.
    Assert(fMaster->fNotifyHook == TSynchronizeEvent(this, &TMkDSConnect::Notify), QStringLiteral("MkCtrls.TMkDSConnect.Unhook"));
    fMaster->fNotifyHook = fPrevNotifyHook;
    fPrevNotifyHook = TSynchronizeEvent();
}

void TMkDSConnect::SetMaster(TMkDataSource* master)
{
    if (master == fMaster)
        return;
    // Must run while fMaster still refers to the old source. The field names go with it, as they
    // belong to its table; a first assignment keeps names set earlier.
    Unhook();
    if (fMaster) {
        fFields.clear();
        fResolved.clear();
    }
    fMaster = master;
    Hook();
}

void TMkDSConnect::SetFields(const QStringList& fields)
{
    if (!fLoaded) {
        fFields = fields;
        return;
    }
    // once loaded, every name is resolved against the master's table as it is added
    const QStringList previous = fFields;
    fFields = fields;
    try {
        ResolveFieldNames();
    } catch (...) {
        // A name that does not resolve brings the former list back, including its resolved fields,
        // before the error is passed on.
        fFields = previous;
        ResolveFieldNames();
        throw;
    }
}

// Requires a master with a record class by now; without one, resolving throws EStringListError.
void TMkDSConnect::Loaded()
{
    fLoaded = true;
    ResolveFieldNames();
}

void TMkDSConnect::ResolveFieldNames()
{
    TTable* table = fMaster && fMaster->RecClass() ? fMaster->RecClass()->GetTable() : nullptr;
    if (!table)
        throw EStringListError(QStringLiteral("Keine master 'dataSource' zugeordnet oder\r\nzugeordnete 'dataSource' unvollständig!"));
    std::vector<TField*> resolved;
    for (const QString& name : fFields)
        resolved.push_back(table->GetFieldByName(name));
    // Taken over only when all names are resolved, so an exception on the way leaves the former
    // fields in place.
    fResolved = std::move(resolved);
}

// Passes the event on first, so connectors act in the order they were hooked, then repeats the
// operation on the slave. Only reading differs, because the slave has to be positioned by the
// master's key.
void TMkDSConnect::Notify(QObject* sender, TSyncType syncType)
{
    TSynchronizeEvent prev = fPrevNotifyHook;
    prev(sender, syncType);
    if (!fSlave)
        return;
    switch (syncType) {
    case syRead: SynchronizeRead(); break;
    case syWrite: fSlave->Write(); break;
    case syInit: fSlave->Init(); break;
    case syRefresh: fSlave->Refresh(); break;
    case syRestore: fSlave->Restore(); break;
    }
}

// Finds the slave record that belongs to the master's current one. The key is made of the raw
// bytes of the master fields in list order, so this order must match the slave's index indexNo.
void TMkDSConnect::SynchronizeRead()
{
    if (!fLoaded || fResolved.size() != size_t(fFields.size()))
        ResolveFieldNames();
    TRecord* rec = fMaster->GetDataRec();
    TKeyBuffer key{};
    int len = 0;
    for (TField* f : fResolved) {
        // The length is stored in a single byte, so 255 bytes is the most a key can have. Fields
        // of 4 and 10 bytes land at positions 0 and 4 and give length 14.
        if (len + f->fSize > 255)
            throw ERangeError(QStringLiteral("MkCtrls.TMkDSConnect.SynchronizeRead: Schlüssel länger als 255 Bytes"));
        std::memcpy(key.key + len, rec->GetDataPtr() + f->fOffset, size_t(f->fSize));
        len += f->fSize;
    }
    key.len = uint8_t(len);
    TMkPB* pb = fSlave->GetPb();
    pb->SetKeyNo(int8_t(indexNo));
    pb->keyBuffer() = key;
    fSlave->Read();
    // The slave now stands on an existing record, so its next write is an update. Its controls
    // follow with the master's syRefresh, not here.
    fSlave->SetInsertAtSave(false);
}
