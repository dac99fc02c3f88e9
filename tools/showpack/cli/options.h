// The options of every command as one kind of table: the command line is read from it (one set of
// spelling rules, messages and exit codes for all), and the usage text is made from it.
//
// Spelling: "--name value", "--name=value", "-n value" (a one-letter form, where the table gives
// one); a switch takes no value ("--gif=1" is refused). Anything else that begins with '-' (but "-"
// alone) is an unknown option, named with the nearest options of the command. Every problem throws
// ShowpackError with kExitUsage.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

struct CommandOption {
  const char* name;   // "--output"; a name without '-' is an operand, listed in the usage only
  char letter;        // 'o' for "-o", or 0
  const char* value;  // what it takes ("NAME.scr"), or nullptr for a switch
  const char* help;   // what it does; '\n' goes on in the next line, in the same column
  bool emptyValue;    // "" is a value ("--title ''"); otherwise it is refused as missing
};

struct CommandOptions {
  const char* head;  // the usage line(s) and what the command does, each line ending in '\n'
  const CommandOption* options;
  size_t count;
  const char* tail;  // lines after the options ("" for none)
  // Options taken as well (a group that two commands share), listed after the others when
  // extraInUsage, else left to the usage of the command that lists them.
  const CommandOption* extra;
  size_t extraCount;
  bool extraInUsage;
};

// The command line of one command, read by its table.
class ParsedOptions {
 public:
  std::vector<std::string> operands;  // in the order given
  // Whether the option (by its long name, "--output") was given.
  bool Has(const char* name) const;
  // Its value as last given, or fallback when absent.
  std::string Value(const char* name, const std::string& fallback = "") const;
  // A whole number from low to high; "--port takes a whole number from 1 to 65535, not "x"".
  long Whole(const char* name, long fallback, long low, long high) const;
  // A number (decimals allowed) from low to high, with the same message.
  double Number(const char* name, double fallback, double low, double high) const;
  // "WxH" with each side from 1 to the most; false when absent.
  bool Size(const char* name, int maxWidth, int maxHeight, int& w, int& h) const;
  // One of the names (case ignored), as the table spells it; fallback when absent.
  std::string Choice(const char* name, const std::vector<std::string>& names, const std::string& fallback) const;

  struct Given {
    const CommandOption* option;
    std::string value;
  };
  std::vector<Given> given;
};

// argv[0] is the command's name. -h and --help are known to every command.
ParsedOptions ParseOptions(const CommandOptions& table, int argc, char** argv);
// The usage: the head, the options in two columns ("  -o, --output NAME.scr  ..."), the tail.
std::string OptionUsage(const CommandOptions& table);
// The usage of a table as a string that lives as long as the program.
const char* OptionUsageText(const CommandOptions& table);
