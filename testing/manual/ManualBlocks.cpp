/*
 * Reads the manual's Markdown files in docs/ under the source tree, so tests can check the program
 * against what the manual says. Fenced blocks whose info string carries key=value attributes are
 * collected once per process by TaggedBlocks, and FindBlock looks one up by a single attribute.
 * Tables are found by a "<!-- checked: name -->" line and split into trimmed cells. CodeSpans,
 * MatchesWithPlaceholders, TreeFiles and LogLinePatterns turn cells and block lines into strings
 * that tests compare with log lines or file lists, and a manual that breaks the expected shape is
 * reported as a gtest failure.
 */
#include "ManualBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kSourceDirectory = QUENDRA_SOURCE_DIRECTORY;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // Removing one trailing '\r' makes CRLF and LF files give the same lines; a final line end
    // adds no empty last line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  // A blank-only or empty text trims to an empty string.
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Only a fence at column 0 counts.
bool IsFence(const std::string& line) { return line.compare(0, 3, "```") == 0; }

// The words of an info string: blanks separate them, except inside double quotes,
// which are dropped (caption="Error reading registry" is one word).
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The manual's files in name order, so that every run reports in the same order.
std::vector<std::string> ManualFiles() {
  std::vector<std::string> files;
  // Only the folder itself is scanned, not its subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDirectory / "docs")) {
    if (entry.path().extension() == ".md") files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Appends the tagged blocks of one file; an unclosed fence ends the file's block.
void CollectBlocks(const std::string& file, std::vector<ManualBlock>& blocks) {
  std::vector<std::string> lines = SplitLines(ReadSourceFile("docs/" + file));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!IsFence(lines[i])) continue;
    ManualBlock block;
    block.file = file;
    // Recorded 1-based, as editors number lines.
    block.line = static_cast<int>(i + 1);
    std::vector<std::string> words = Words(lines[i].substr(3));
    for (size_t w = 0; w < words.size(); ++w) {
      size_t equals = words[w].find('=');
      // Only a first word without '=' is the language; later words without '=' are ignored, and a
      // repeated key keeps its last value.
      if (w == 0 && equals == std::string::npos) {
        block.language = words[w];
      } else if (equals != std::string::npos) {
        block.attributes[words[w].substr(0, equals)] = words[w].substr(equals + 1);
      }
    }
    // Stops at a line that is exactly "```", which the outer loop's ++i then steps over, so a
    // closing fence is never taken as an opening one. A block without attributes is still skipped
    // whole, so fences inside it are not scanned.
    for (++i; i < lines.size() && lines[i] != "```"; ++i) block.text += lines[i] + "\n";
    if (!block.attributes.empty()) blocks.push_back(block);
  }
}

// Starting at index 1 skips the leading '|'. Text after the last '|' outside a code span is not
// returned, so "| a | `x|y` |" gives {"a", "`x|y`"}.
std::vector<std::string> TableCells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  bool inCode = false;
  // A "|" inside a code span belongs to the cell.
  for (size_t i = 1; i < row.size(); ++i) {
    char c = row[i];
    if (c == '`') inCode = !inCode;
    if (c == '|' && !inCode) {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  return cells;
}

}  // namespace

std::vector<std::string> ManualBlock::Lines() const { return SplitLines(text); }

std::string ReadSourceFile(const std::string& relativePath) {
  std::ifstream stream(kSourceDirectory / relativePath, std::ios::binary);
  // Read in binary so line ends reach SplitLines unchanged; a missing file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::vector<ManualBlock> ReadTaggedBlocks() {
  std::vector<ManualBlock> blocks;
  for (const std::string& file : ManualFiles()) CollectBlocks(file, blocks);
  return blocks;
}

const std::vector<ManualBlock>& TaggedBlocks() {
  // The manual is read on the first call only, and later calls return the same vector, so the
  // pointers FindBlock returns stay valid for the rest of the process.
  static const std::vector<ManualBlock> blocks = ReadTaggedBlocks();
  return blocks;
}

// Every block is checked so that duplicates are caught: zero or several matches add a test failure
// and return nullptr, which callers must handle.
const ManualBlock* FindBlock(const std::string& kind, const std::string& name) {
  const ManualBlock* found = nullptr;
  int count = 0;
  for (const ManualBlock& block : TaggedBlocks()) {
    auto value = block.attributes.find(kind);
    if (value == block.attributes.end() || value->second != name) continue;
    found = &block;
    ++count;
  }
  if (count == 1) return found;
  ADD_FAILURE() << "the manual needs exactly one block " << kind << "=" << name;
  return nullptr;
}

std::vector<ManualTable> ReadCheckedTables(const std::string& name) {
  std::vector<ManualTable> tables;
  const std::string marker = "<!-- checked: " + name + " -->";
  for (const std::string& file : ManualFiles()) {
    std::vector<std::string> lines = SplitLines(ReadSourceFile("docs/" + file));
    for (size_t i = 0; i < lines.size(); ++i) {
      // The marker is compared after trimming, so it may be indented; a marker with no table after
      // it yields a table without rows.
      if (Trim(lines[i]) != marker) continue;
      ManualTable table;
      table.file = file;
      table.line = static_cast<int>(i + 1);
      // Blank lines may stand before the table; its header row and delimiter row
      // come first.
      size_t header = i + 1;
      while (header < lines.size() && Trim(lines[header]).empty()) ++header;
      size_t row = header + 2;
      // Data rows continue while a line starts with '|' at column 0; an empty line or any other
      // line ends the table.
      for (; row < lines.size() && !lines[row].empty() && lines[row][0] == '|'; ++row) {
        table.rows.push_back(TableCells(lines[row]));
      }
      tables.push_back(table);
    }
  }
  return tables;
}

// Takes backticks in pairs, so "`a` or `b`" gives {"a", "b"}; a final unpaired backtick is
// ignored.
std::vector<std::string> CodeSpans(const std::string& cell) {
  std::vector<std::string> spans;
  size_t open = cell.find('`');
  while (open != std::string::npos) {
    size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    spans.push_back(cell.substr(open + 1, close - open - 1));
    open = cell.find('`', close + 1);
  }
  return spans;
}

bool MatchesWithPlaceholders(const std::string& pattern, const std::string& text) {
  size_t open = pattern.find('<');
  if (open == std::string::npos) return pattern == text;
  size_t close = pattern.find('>', open);
  if (close == std::string::npos) return pattern == text;
  if (text.compare(0, open, pattern, 0, open) != 0) return false;
  std::string rest = pattern.substr(close + 1);
  for (size_t end = open; end <= text.size(); ++end) {
    if (MatchesWithPlaceholders(rest, text.substr(end))) return true;
  }
  return false;
}

std::vector<std::string> TreeFiles(const std::vector<std::string>& lines) {
  std::vector<std::string> files;
  std::vector<std::string> folders;  // the open folders, one per level below the root
  // Index 0 is the tree's root line and is skipped.
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string line = lines[i].substr(0, lines[i].find('#'));
    std::string name = Trim(line);
    if (name.empty()) continue;
    // Two spaces make one level. A level-0 line is ignored, and resizing to level - 1 closes any
    // folders deeper than the line's parent.
    size_t level = line.find_first_not_of(' ') / 2;
    if (level == 0) continue;
    folders.resize(level - 1);
    std::string path;
    for (const std::string& folder : folders) path += folder + "/";
    // A trailing backslash marks a folder: "  a\" opens "a" at level 1, and a following "
    // b.txt" at level 2 gives "a/b.txt".
    if (name.back() == '\\') {
      folders.push_back(name.substr(0, name.size() - 1));
    } else {
      files.push_back(path + name);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> LogLinePatterns() {
  std::vector<ManualTable> tables = ReadCheckedTables("log");
  std::vector<std::string> patterns;
  // Exactly one "log" table is required; otherwise the failure is reported and no patterns are
  // returned.
  if (tables.size() != 1) {
    ADD_FAILURE() << "the manual needs exactly one table <!-- checked: log -->";
    return patterns;
  }
  for (const std::vector<std::string>& row : tables[0].rows) {
    std::vector<std::string> spans = CodeSpans(row[0]);
    if (spans.empty()) {
      ADD_FAILURE() << tables[0].file << ": a log table row without its line: " << row[0];
      continue;
    }
    // Only the first code span of each row's first cell is the pattern; other spans there are
    // ignored.
    patterns.push_back(spans[0]);
  }
  return patterns;
}

// Counts rather than tests for a match, so a caller can tell a line no pattern covers (0) from one
// that several patterns cover.
size_t MatchingPatterns(const std::vector<std::string>& patterns, const std::string& line) {
  return static_cast<size_t>(std::count_if(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    return MatchesWithPlaceholders(pattern, line);
  }));
}
