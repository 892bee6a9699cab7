/*
 * Turns the command-line arguments into one Invocation that holds a join, a script run, a request
 * for help or the version, or an error text. One pass from left to right sets options as they come
 * and collects the operands. Rules that span several arguments are checked after it, because
 * options may follow operands. Two tables tie plain flags to the bools they set, so the loop needs
 * no branch for each flag. The first fault found ends the reading, and its message goes back in a
 * fresh Invocation without the options read so far.
 */
#include "interpreter/Invocation.h"

#include "interpreter/ShownText.h"

namespace trackfuse::cmd {

namespace {

using Flag = bool& (*)(Invocation&);

// Options that turn something on.
const struct
{
    std::string_view name;
    // Returns a reference, so the same call both tests whether the switch was already given and
    // sets it.
    Flag flag;
} switches[] = {
    {"--progress", [](Invocation& i) -> bool& { return i.progress; }},
    {"--allow-mixed", [](Invocation& i) -> bool& { return i.options.allowMixed; }},
    {"--null", [](Invocation& i) -> bool& { return i.nulSeparated; }},
};

// The ways of joining, of which a run takes at most one.
const struct
{
    std::string_view name;
    Flag flag;
} joinModes[] = {
    {"--mp3-header", [](Invocation& i) -> bool& { return i.options.mendHeaders; }},
    {"--mp3-clean", [](Invocation& i) -> bool& { return i.options.cleanJoin; }},
    {"--mp3-seamless", [](Invocation& i) -> bool& { return i.options.seamlessJoin; }},
};

std::string quoted(std::string_view argument)
{
    return "'" + shownText(argument) + "'";
}

Invocation wrong(std::string error)
{
    Invocation invocation;
    invocation.error = std::move(error);
    return invocation;
}

} // namespace

// The program's own name must not be in `arguments`: reading starts at index 0 and would take it
// for an operand.
Invocation readInvocation(const std::vector<std::string_view>& arguments)
{
    Invocation invocation;
    std::vector<std::string> operands;
    // The join mode already taken, empty while there is none; kept so that a second one can be
    // named in the error.
    std::string_view mode;
    bool outputGiven = false;
    bool listGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" and an empty argument are operands too; the checks after the loop decide
        // whether they are accepted. After "--", even "-x" is a name.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            operands.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            // Returns at once, so later arguments go unread, but a fault before this one has
            // already been reported.
            invocation.action = Invocation::Action::Help;
            return invocation;
        } else if (argument == "--version") {
            invocation.action = Invocation::Action::Version;
            return invocation;
        } else if (argument == "-o" || argument == "--output" ||
                   argument.starts_with("--output=") ||
                   (argument.starts_with("-o") && !argument.starts_with("--"))) {
            // The GNU forms: "-o OUTPUT", "-oOUTPUT", "--output OUTPUT", "--output=OUTPUT".
            if (outputGiven)
                return wrong("option '-o' is given twice; a join has one OUTPUT");
            // The long form is tested first, as cutting two characters from "--output=a" would
            // leave "output=a". In the short form everything after "-o" is the name, so "-o=a"
            // gives "=a". A separate name is taken whatever it looks like: "-o --null" writes to
            // "--null", and ++i keeps the loop from reading it again.
            if (argument.starts_with("--output="))
                invocation.output = std::string(argument.substr(9));
            else if (argument != "-o" && argument != "--output")
                invocation.output = std::string(argument.substr(2));
            else if (i + 1 == arguments.size())
                return wrong("option " + quoted(argument) + " needs an OUTPUT name");
            else
                invocation.output = std::string(arguments[++i]);
            if (invocation.output.empty())
                return wrong("the OUTPUT name after '-o' is empty");
            // The output is built beside its name and renamed into place at the end, which
            // standard output cannot be.
            if (invocation.output == "-")
                return wrong("'-' (standard output) cannot be the OUTPUT: it is built in a file "
                             "and renamed into place; a file named '-' is './-'");
            outputGiven = true;
        } else if (argument == "--files-from" || argument.starts_with("--files-from=")) {
            if (listGiven)
                return wrong("option '--files-from' is given twice; a join has one list");
            if (argument == "--files-from") {
                if (i + 1 == arguments.size())
                    return wrong("option '--files-from' needs a FILE to read the names from");
                invocation.filesFrom = std::string(arguments[++i]);
            } else {
                // Cuts at the first '=', so "--files-from=a=b" names "a=b".
                invocation.filesFrom = std::string(argument.substr(argument.find('=') + 1));
            }
            if (invocation.filesFrom.empty())
                return wrong("the name after '--files-from' is empty");
            listGiven = true;
        } else {
            // Set by a match in either table. Names must match in full, so "--prog" is refused.
            bool known = false;
            for (const auto& [name, flag] : switches) {
                if (argument != name)
                    continue;
                known = true;
                // The bool itself records that the switch was given, so it has to start out false.
                if (flag(invocation))
                    return wrong("option " + quoted(argument) + " is given twice");
                flag(invocation) = true;
            }
            for (const auto& [name, flag] : joinModes) {
                if (argument != name)
                    continue;
                known = true;
                if (!mode.empty())
                    return wrong(mode == argument
                                     ? "option " + quoted(argument) + " is given twice"
                                     : "options " + quoted(mode) + " and " + quoted(argument) +
                                           " cannot be used together");
                mode = name;
                flag(invocation) = true;
            }
            if (!known)
                return wrong("unrecognized option " + quoted(argument));
        }
    }

    // Checked only now because "--null" may come before "--files-from".
    if (invocation.nulSeparated && !listGiven)
        return wrong("option '--null' is for the names read with '--files-from'");
    if (listGiven) {
        if (!outputGiven)
            return wrong("the names read with '--files-from' are joined into '-o OUTPUT', "
                         "which is not given");
        if (!operands.empty())
            return wrong("the FILEs are read with '--files-from', but " + quoted(operands[0]) +
                         " is given too");
        // `files` stays empty here; the names are still to be read from `filesFrom`.
        invocation.action = Invocation::Action::Join;
        return invocation;
    }
    if (outputGiven) {
        if (operands.empty())
            return wrong("no FILE to join into " + quoted(invocation.output));
        for (const std::string& file : operands) {
            if (file.empty())
                return wrong("a FILE name is empty");
            // Holds after "--" as well, since that only ends the options.
            if (file == "-")
                return wrong("'-' (standard input) cannot be joined; a file named '-' is './-'");
        }
        invocation.files = std::move(operands);
        invocation.action = Invocation::Action::Join;
        return invocation;
    }
    if (operands.empty())
        return wrong("no SCRIPT given, and no '-o OUTPUT' to join FILEs into");
    // Names the first operand too many: for "a b c" that is "b".
    if (operands.size() > 1)
        return wrong("one SCRIPT only, but " + quoted(operands[1]) +
                     " follows; to join files, give '-o OUTPUT'");
    if (operands.front().empty())
        return wrong("the SCRIPT name is empty");
    // Exactly one operand is left here. A join mode given with a SCRIPT is not refused and stays
    // set in `options`.
    invocation.script = std::move(operands.front());
    invocation.action = Invocation::Action::Script;
    return invocation;
}

} // namespace trackfuse::cmd
