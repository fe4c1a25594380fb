/*
 * Checks submitted form and query fields against per-name limits of length and character. Each
 * name maps to a rule; unknown names get a plain fallback. Name rules refuse control and
 * bidirectional-format characters, Text rules also allow tabs and line breaks, and Plain rules
 * check length only.
 */
#include "server/FieldRules.h"

#include "server/ApiRequest.h"
#include "server/ObjectStore.h"

#include <QHash>

namespace velunto::sandbox {

namespace {

// Picture fields hold object-store keys, so their limits follow the store's key length.
constexpr qsizetype kMaxPictureKeyLength = ObjectStore::kMaxKeyLength;
// Six keys of a topic, with their separators.
constexpr qsizetype kMaxPictureListLength = 6 * (kMaxPictureKeyLength + 1);

using Kind = FieldRule::Kind;

const QHash<QString, FieldRule> &fieldRuleTable()
{
    // Built once on first use; each rule gives its maximum length, its kind and the label used in
    // refusal messages.
    static const QHash<QString, FieldRule> table{
        {QStringLiteral("nick_name"), {64, Kind::Name, QStringLiteral("昵称")}},
        {QStringLiteral("alipayname"), {50, Kind::Name, QStringLiteral("姓名")}},
        {QStringLiteral("alipayuser"), {100, Kind::Name, QStringLiteral("支付宝账号")}},
        {QStringLiteral("PhoneModel"), {100, Kind::Name, QStringLiteral("手机型号")}},
        {QStringLiteral("content"), {5000, Kind::Text, QStringLiteral("内容")}},
        {QStringLiteral("content_text"), {5000, Kind::Text, QStringLiteral("内容")}},
        {QStringLiteral("avatar"), {kMaxPictureKeyLength, Kind::Plain, QStringLiteral("头像")}},
        {QStringLiteral("content_image"), {kMaxPictureListLength, Kind::Plain, QStringLiteral("图片")}},
        {QStringLiteral("desc_image"), {kMaxPictureListLength, Kind::Plain, QStringLiteral("图片")}},
        {QStringLiteral("imagePath"), {kMaxPictureListLength, Kind::Plain, QStringLiteral("图片")}},
    };
    return table;
}

bool isForbiddenUnit(char16_t unit, bool multiLine)
{
    // Tab and LF are allowed only in multi-line text; a CR on its own falls through to the control
    // check and is refused.
    if (unit == u'\t' || unit == u'\n')
        return !multiLine;
    // Refuses C0 controls, DEL and C1 controls, bidirectional embeddings and overrides
    // (U+202A–U+202E), and isolates (U+2066–U+2069).
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f) || (unit >= 0x202a && unit <= 0x202e) ||
           (unit >= 0x2066 && unit <= 0x2069);
}

} // namespace

const FieldRule &FieldRules::proofLine()
{
    static const FieldRule rule{200, Kind::Name, QStringLiteral("填写的内容")};
    return rule;
}

const FieldRule &FieldRules::proofText()
{
    static const FieldRule rule{1000, Kind::Text, QStringLiteral("填写的内容")};
    return rule;
}

const FieldRule &FieldRules::ruleFor(const QString &name)
{
    static const FieldRule fallback{kDefaultMaxLength, Kind::Plain, QStringLiteral("提交的内容")};
    const auto found = fieldRuleTable().constFind(name);
    return found == fieldRuleTable().constEnd() ? fallback : found.value();
}

std::optional<QString> FieldRules::refusalFor(const ApiRequest &request)
{
    // Form items are checked before query items, and the first refusal found is the one returned.
    for (const auto *items : {&request.formItems(), &request.queryItems()}) {
        for (const auto &[name, value] : *items) {
            if (std::optional<QString> reason = refusalFor(value, ruleFor(name)))
                return reason;
        }
    }
    return std::nullopt;
}

std::optional<QString> FieldRules::refusalFor(const QString &value, const FieldRule &rule)
{
    // Length is counted in UTF-16 units, so a character outside the BMP, such as most emoji,
    // counts as two.
    if (value.size() > rule.maxLength)
        return QStringLiteral("%1不能超过%2字").arg(rule.label).arg(rule.maxLength);
    // Plain fields skip the character check; Text kind allows line breaks.
    if (rule.kind != Kind::Plain && hasForbiddenCharacter(value, rule.kind == Kind::Text))
        return QStringLiteral("%1含有不支持的字符").arg(rule.label);
    return std::nullopt;
}

bool FieldRules::hasForbiddenCharacter(const QString &value, bool multiLine)
{
    for (qsizetype index = 0; index < value.size(); ++index) {
        const char16_t unit = value.at(index).unicode();
        // A line break sent as CR LF is a line break.
        if (unit == u'\r' && multiLine && index + 1 < value.size() && value.at(index + 1) == u'\n')
            continue;
        // The CR of a CR LF pair was skipped above, so the LF after it is checked here and
        // allowed.
        if (isForbiddenUnit(unit, multiLine))
            return true;
    }
    return false;
}

} // namespace velunto::sandbox
