/*
 * Splits the arguments in two passes that share one index: the first takes options from the front,
 * the second joins the rest into one command line. A bad option stops the parse at once and
 * returns with the error set and the earlier options kept. For example "--home", "/d", "job",
 * "555" gives the home "/d" and the command line "job 555".
 */
#include "shell/program_arguments.h"

ProgramArguments ProgramArguments::Parse(const std::vector<std::string>& arguments) {
    ProgramArguments parsed;
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // The break skips the loop's own increment, so "--" is stepped over here and stays out
            // of the command line.
            ++i;
            break;
        }
        if (argument.rfind("--", 0) != 0) break;
        if (argument == "--help" || argument == "-h") {
            parsed.help = true;
        } else if (argument == "--version") {
            parsed.version = true;
        } else if (argument == "--home" || argument.rfind("--home=", 0) == 0) {
            std::string value;
            if (argument == "--home") {
                if (i + 1 >= arguments.size()) {
                    parsed.error = "--home needs a folder";
                    return parsed;
                }
                // Takes the next argument whatever it looks like: "--home --version" names a
                // folder called "--version".
                value = arguments[++i];
            } else {
                // 7 is the length of "--home=".
                value = argument.substr(7);
            }
            if (value.empty()) {
                parsed.error = "--home needs a folder";
                return parsed;
            }
            parsed.home = value;
        } else {
            parsed.error = "unknown option: " + argument;
            return parsed;
        }
    }
    for (; i < arguments.size(); ++i) {
        // Blanks go between arguments without quoting, so "a b" and "a", "b" give the same command
        // line.
        if (!parsed.commandLine.empty()) parsed.commandLine += ' ';
        parsed.commandLine += arguments[i];
    }
    return parsed;
}

std::string ProgramArguments::Usage() {
    return "usage: tarv [--home DIR] [TASK-FILE [PHONE [CODE]]]\n"
           "  --home DIR   the home folder (panel models, site templates, language catalogues,\n"
           "               operators); default: TARV_HOME, else the one beside the program\n"
           "  --version    print the version\n"
           "  TASK-FILE    run the automatic download of the task file and end (only when\n"
           "               the setting \"Advance\" / 0000100001 allows it)\n";
}
