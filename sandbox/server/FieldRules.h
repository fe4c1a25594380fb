#pragma once

#include <QString>

#include <optional>

namespace velunto::sandbox {

class ApiRequest;

// What one form or query field may hold: a length in UTF-16 units, and for names and texts no control
// characters and no direction overrides (a name that turns its neighbours around). A text may hold line
// breaks and tabs; a name not even those.
struct FieldRule
{
    enum class Kind { Plain, Name, Text };

    qsizetype maxLength = 0;
    Kind kind = Kind::Plain;
    QString label; // what the refusal calls the field
};

// The limits of every field the server reads, in one table: the router checks each request against it
// before a handler sees it, so nothing it stores can be larger. A field the table does not name gets the
// default rule. Handlers keep their own, narrower rules (a nickname of 1 to 20 characters).
class FieldRules
{
public:
    static constexpr qsizetype kDefaultMaxLength = 2000;
    // The texts a task's proof step asks for: a one-line field and a multi-line one.
    static const FieldRule &proofLine();
    static const FieldRule &proofText();

    static const FieldRule &ruleFor(const QString &name);
    // Why the first field that breaks its rule is refused, as the client shows it; nothing when all hold.
    static std::optional<QString> refusalFor(const ApiRequest &request);
    static std::optional<QString> refusalFor(const QString &value, const FieldRule &rule);
    // C0 and C1 controls and DEL (a text keeps its newlines, carriage returns before them, and tabs), and
    // the bidirectional embeddings, overrides and isolates.
    static bool hasForbiddenCharacter(const QString &value, bool multiLine);
};

} // namespace velunto::sandbox
