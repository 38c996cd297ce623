#include "datamodel/services/BaseQuestion.h"

#include "base/forms/WaitProxy.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/Questions.h"

namespace {

TQuestionDialogHook& BaseQuestionDialogHook()
{
    static TQuestionDialogHook hook;
    return hook;
}

std::unique_ptr<TQuestionMgr>& BaseQuestionGlobalMgr()
{
    static std::unique_ptr<TQuestionMgr> mgr;
    return mgr;
}

// A running wait window steps aside while a numbered message asks, and comes back afterwards,
// also when the dialog or a state handler throws.
class TBaseQuestionWaitAside {
public:
    TBaseQuestionWaitAside() { WaitHide(); }
    ~TBaseQuestionWaitAside() { WaitShow(); }
    TBaseQuestionWaitAside(const TBaseQuestionWaitAside&) = delete;
    TBaseQuestionWaitAside& operator=(const TBaseQuestionWaitAside&) = delete;
};

const QString BaseQuestionCrLfMark = QStringLiteral("<CRLF>");
const QString BaseQuestionCrLf = QStringLiteral("\r\n");

QString BaseQuestionFlag(bool value) { return value ? QStringLiteral("J") : QStringLiteral("N"); }

// A field with a comma, a blank or a quote is enclosed in quotes, embedded quotes doubled.
QString BaseQuestionQuote(const QString& field)
{
    if (!field.contains(u',') && !field.contains(u' ') && !field.contains(u'"'))
        return field;
    QString out = field;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

QStringList BaseQuestionSplit(const QString& line)
{
    QStringList fields;
    if (line.isEmpty())
        return fields;
    QString cur;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        cur.clear();
        if (i < n && line[i] == u'"') {
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        cur += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cur += line[i++];
            }
            // Text after the closing quote up to the comma belongs to the field.
            while (i < n && line[i] != u',')
                cur += line[i++];
        } else {
            while (i < n && line[i] != u',')
                cur += line[i++];
        }
        fields << cur;
        if (i >= n)
            break;
        ++i; // the comma
    }
    return fields;
}

} // namespace

const QStringList& QuestionButtonNames()
{
    static const QStringList names { QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("OK"),
        QStringLiteral("Cancel"), QStringLiteral("Abort"), QStringLiteral("Retry"), QStringLiteral("Ignore"),
        QStringLiteral("All"), QStringLiteral("NoToAll"), QStringLiteral("YesToAll"), QStringLiteral("Help"),
        QStringLiteral("Close") };
    return names;
}

TQuestionDialogHook SetQuestionDialogHook(TQuestionDialogHook hook)
{
    TQuestionDialogHook old = std::move(BaseQuestionDialogHook());
    BaseQuestionDialogHook() = std::move(hook);
    return old;
}

bool QuestionButtonEnabled(TMsgDlgButtons enabledButtons, TMsgDlgBtn button, bool ticked)
{
    return !ticked || (enabledButtons & MsgBtn(button)) != 0;
}

QString TQuestion::asCFGLine() const
{
    QStringList fields;
    fields << QStringLiteral("A%1").arg(QID) << Short_Name;
    QString msg = Message;
    msg.replace(BaseQuestionCrLf, BaseQuestionCrLfMark);
    fields << msg << BaseQuestionFlag(Global) << BaseQuestionFlag(UserSpezific)
           << BaseQuestionFlag(DontShowAgainCheckbox) << QString::number(int(DlgType));
    for (int b = 0; b < QuestionButtonCount; ++b)
        fields << BaseQuestionFlag(Buttons & (1u << b));
    for (int b = 0; b < QuestionButtonCount; ++b)
        fields << BaseQuestionFlag(EnabledButtons & (1u << b));
    fields << Kategorie;
    for (QString& f : fields)
        f = BaseQuestionQuote(f);
    return fields.join(u',');
}

void TQuestion::setAsCFGLine(const QString& line)
{
    const QStringList f = BaseQuestionSplit(line);
    auto field = [&f](int i) { return i < f.size() ? f[i] : QString(); };
    auto flag = [&field](int i) { return field(i) == QStringLiteral("J"); };

    QString id = field(0);
    if (!id.isEmpty() && id[0] == u'A')
        id.remove(0, 1);
    else
        Assert(!id.isEmpty() && id[0].isDigit(), QStringLiteral("Ungültige Nummer einer Meldung: %1").arg(field(0)));
    bool ok = false;
    const int32_t qid = id.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(id));
    bool typeOk = false;
    const int type = field(6).toInt(&typeOk);
    if (!typeOk || type < 0 || type > int(mtCustom))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(field(6)));

    QID = qid;
    Short_Name = field(1);
    Message = field(2);
    Message.replace(BaseQuestionCrLfMark, BaseQuestionCrLf);
    Global = flag(3);
    UserSpezific = flag(4);
    DontShowAgainCheckbox = flag(5);
    DlgType = TMsgDlgType(type);
    Buttons = 0;
    EnabledButtons = 0;
    for (int b = 0; b < QuestionButtonCount; ++b) {
        if (flag(7 + b))
            Buttons |= TMsgDlgButtons(1u << b);
        if (flag(19 + b))
            EnabledButtons |= TMsgDlgButtons(1u << b);
    }
    Kategorie = f.size() > 31 ? f[31] : QStringLiteral("E");
}

QString QuestionFillParams(const QString& pattern, const QStringList& params)
{
    QString out;
    out.reserve(pattern.size());
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < n) {
            const int digit = pattern[i + 1].digitValue();
            // Parameter 1 wins over a second digit: "%10" is parameter 1 followed by "0".
            if (digit >= 1 && digit <= params.size()) {
                out += params[digit - 1];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString TQuestion::CalcMessageText(const QStringList& params) const { return QuestionFillParams(Message, params); }

int TQuestion::ShowMessage(const QStringList& params) { return ShowMessageEx(CalcMessageText(params)); }

int TQuestion::ShowMessageEx(const QString& text)
{
    DontShowAgain = false;
    LastResult = mrNone;
    if (Parent && Parent->OnReadState)
        Parent->OnReadState(*this);
    if (DontShowAgain)
        return LastResult;

    const TQuestionDialogHook& hook = BaseQuestionDialogHook();
    if (!hook)
        return mrNone; // no window to ask in: nothing was answered

    TQuestionDialogRequest req;
    req.Text = text;
    req.DlgType = DlgType;
    req.Buttons = Buttons;
    req.CheckboxOffered = DontShowAgainCheckbox;
    req.EnabledButtons = EnabledButtons;
    req.CheckboxCaption = QStringLiteral("Diesen Dialog nicht mehr anzeigen!");
    if (const auto* pos = dynamic_cast<const TQuestionPos*>(CustomInfo)) {
        if (pos->X >= 0)
            req.Left = pos->X;
        if (pos->Y >= 0)
            req.Top = pos->Y;
    }
    hook(req);
    LastResult = req.ModalResult;
    if (req.CheckboxOffered && LastResult != mrCancel)
        DontShowAgain = req.CheckboxTicked;
    if (Parent && Parent->OnWriteState)
        Parent->OnWriteState(*this);
    return LastResult;
}

TQuestion* TQuestionList::operator[](int index) const
{
    CheckIndex(index, false);
    return m_items[size_t(index)].get();
}

void TQuestionList::CheckIndex(int index, bool insert) const
{
    if (index < 0 || index > Count() || (!insert && index == Count()))
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

int TQuestionList::Add(std::unique_ptr<TQuestion> item)
{
    item->Parent = m_parent;
    m_items.push_back(std::move(item));
    return Count() - 1;
}

void TQuestionList::Insert(int index, std::unique_ptr<TQuestion> item)
{
    CheckIndex(index, true);
    item->Parent = m_parent;
    m_items.insert(m_items.begin() + index, std::move(item));
}

int TQuestionList::Remove(TQuestion* item)
{
    const int i = IndexOf(item);
    if (i >= 0)
        m_items.erase(m_items.begin() + i);
    return i;
}

int TQuestionList::IndexOf(const TQuestion* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return int(i);
    return -1;
}

TQuestion* TQuestionList::GetItemByQUID(int32_t qid) const
{
    for (const auto& q : m_items)
        if (q->QID == qid)
            return q.get();
    return nullptr;
}

TQuestionMgr::TQuestionMgr() : Questions(this) { }

int TQuestionMgr::ShowMessage(int32_t qid, const QStringList& params, const TQuestionCustomInfo* customInfo)
{
    const TBaseQuestionWaitAside beiseite;
    TQuestion* q = Questions.GetItemByQUID(qid);
    if (!q)
        return mrNone;
    q->CustomInfo = customInfo;
    return q->ShowMessage(params);
}

void TQuestionMgr::StartMultiQuestion() { MultiQuestionList.clear(); }

void TQuestionMgr::AddMultiQuestion(int32_t qid, const QStringList& params, const TQuestionCustomInfo* customInfo)
{
    TQuestion* q = Questions.GetItemByQUID(qid);
    if (!q)
        return;
    q->CustomInfo = customInfo;
    auto m = std::make_unique<TMultiQuestion>();
    m->QID = qid;
    m->Message = q->CalcMessageText(params);
    MultiQuestionList.push_back(std::move(m));
}

int TQuestionMgr::ShowMultiQuestion()
{
    if (MultiQuestionList.empty())
        return mrNone;
    QStringList texts;
    for (const auto& m : MultiQuestionList)
        texts << m->Message;
    TQuestion* head = Questions.GetItemByQUID(MultiQuestionList.front()->QID);
    if (!head)
        return mrNone;
    return head->ShowMessageEx(texts.join(BaseQuestionCrLf));
}

TQuestionMgr& glbQuestionMgr()
{
    auto& mgr = BaseQuestionGlobalMgr();
    if (!mgr) {
        auto created = std::make_unique<TQuestionMgr>();
        AddBuiltInQuestions(*created);
        mgr = std::move(created);
    }
    return *mgr;
}

void FreeQuestionMgr() { BaseQuestionGlobalMgr().reset(); }

void InstallQuestionStateStore(TQuestionMgr& mgr, IQuestionStateStore* store, std::function<int32_t()> userId)
{
    if (!store) {
        mgr.OnReadState = nullptr;
        mgr.OnWriteState = nullptr;
        return;
    }
    auto userOf = [userId](const TQuestion& q) { return q.UserSpezific && userId ? userId() : 0; };
    mgr.OnReadState = [store, userOf](TQuestion& q) {
        if (!q.DontShowAgainCheckbox)
            return;
        if (!store->Available(q.Global)) {
            q.DontShowAgainCheckbox = false;
            return;
        }
        bool ok = false;
        const int answer = store->Read(q.Global, userOf(q), q.QID).trimmed().toInt(&ok);
        if (ok && answer != 0) {
            q.DontShowAgain = true;
            q.LastResult = answer;
        }
    };
    mgr.OnWriteState = [store, userOf](TQuestion& q) {
        if (!(q.DontShowAgainCheckbox && q.DontShowAgain && q.LastResult != 0))
            return;
        if (!store->Available(q.Global)) {
            q.DontShowAgainCheckbox = false;
            return;
        }
        store->Write(q.Global, userOf(q), q.QID, QString::number(q.LastResult));
    };
}
