// The reader against Python's xml.etree (expat): for well-formed inputs the
// two trees must dump the same, names in etree's {uri}local form, text and
// tails merged as etree merges them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "libs/xml/tests/tool_run.hpp"
#include "libs/xml/xml_reader.hpp"

#ifndef KESTROVA_XML_TEST_DATA
#error "the test data folder is passed by CMake"
#endif

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\\') {
      out += "\\\\";
    } else if (b < 0x20) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
}

struct Binding {
  std::string prefix, uri;
};

class EtreeDump {
 public:
  std::string dump(const XmlElement& root) {
    element(root);
    return std::move(out_);
  }

 private:
  std::string expand(std::string_view name, bool is_attribute) const {
    const std::size_t colon = name.find(':');
    std::string_view prefix = colon == std::string_view::npos ? "" : name.substr(0, colon);
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    if (prefix.empty() && is_attribute) return std::string(name);
    std::string uri = prefix == "xml" ? std::string(kXmlNamespace) : "";
    for (auto it = bindings_.rbegin(); uri.empty() && it != bindings_.rend(); ++it) {
      if (it->prefix == prefix) uri = it->uri;
      if (it->prefix == prefix) break;
    }
    if (uri.empty()) return std::string(name);
    return "{" + uri + "}" + std::string(local);
  }

  void text(std::string_view t) {
    if (t.empty()) return;
    out_ += "T ";
    append_escaped(out_, t);
    out_ += "\n";
  }

  void element(const XmlElement& e) {
    const std::size_t scope = bindings_.size();
    for (const XmlAttribute& a : e.attributes()) {
      if (a.name() == "xmlns") bindings_.push_back({"", std::string(a.value())});
      if (a.name().starts_with("xmlns:"))
        bindings_.push_back({std::string(a.name().substr(6)), std::string(a.value())});
    }
    out_ += "E ";
    append_escaped(out_, expand(e.name(), false));
    out_ += "\n";
    for (const XmlAttribute& a : e.attributes()) {
      if (a.name() == "xmlns" || a.name().starts_with("xmlns:")) continue;
      out_ += "A ";
      append_escaped(out_, expand(a.name(), true));
      out_ += "=";
      append_escaped(out_, a.value());
      out_ += "\n";
    }
    for (const XmlNode& child : e.children()) {
      if (const XmlElement* c = child.as_element()) {
        element(*c);
      } else {
        text(child.text());
      }
    }
    out_ += ")\n";
    bindings_.resize(scope);
  }

  std::string out_;
  std::vector<Binding> bindings_;
};

// An XFL-like document that uses every construct the reader merges or
// normalises: references in text and attributes, CDATA, comments and
// processing instructions between text, CR LF line ends, prefixes.
std::string xfl_like(int layers, bool crlf) {
  const std::string nl = crlf ? "\r\n" : "\n";
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nl;
  x += "<!-- made for the reader test -->" + nl;
  x += "<DOMDocument xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xmlns=\"http://ns.adobe.com/xfl/2008/\" width=\"550\" height=\" 400 \" "
       "frameRate=\"24\" backgroundColor=\"#FF&#x46;FFF\" xml:lang=\"fr\">" +
       nl;
  x += "  <folders><DOMFolderItem name=\"Caf\xC3\xA9 &amp; &lt;bar&gt;\" "
       "isExpanded=\"true\"/></folders>" +
       nl;
  x += "  <timelines>" + nl + "    <DOMTimeline name=\"Sc\xC3\xA8ne &#49;\">" + nl +
       "      <layers>" + nl;
  for (int i = 0; i < layers; ++i) {
    x += "        <DOMLayer name=\"Layer\t" + std::to_string(i) + "&#10;next\" color=\"#4FFF4F\"";
    if (i % 3 == 0) x += " layerType=\"folder\"";
    if (i % 4 == 1) x += " xsi:type='q \"quoted\"' locked=\"true\"";
    x += ">" + nl + "          <frames>" + nl;
    for (int f = 0; f < 3; ++f) {
      x += "            <DOMFrame index=\"" + std::to_string(f * 5) + "\" duration=\"5\"";
      if (f == 1) x += " tweenType=\"motion object\"";
      x += ">" + nl + "              <elements>" + nl;
      x +=
          "                <DOMShape><edges><Edge fillStyle1=\"1\" edges=\"!0 0|200 400[#C8.8 #190 "
          "300 20S2/0 0\"/></edges></DOMShape>" +
          nl;
      x += "                <DOMStaticText><textRuns><DOMTextRun><characters>a&amp;b<!-- gap -->c"
           "<![CDATA[<i>\xE6\x97\xA5\xE6\x9C\xAC</i> ]]>\xF0\x9F\x98\x80<?pi x?>d&#13;e" +
           nl + "</characters></DOMTextRun></textRuns></DOMStaticText>" + nl;
      x += "              </elements>" + nl + "            </DOMFrame>" + nl;
    }
    x += "          </frames>" + nl + "        </DOMLayer>" + nl;
  }
  x += "      </layers>" + nl + "    </DOMTimeline>" + nl + "  </timelines>" + nl;
  std::string deep;
  for (int i = 0; i < 200; ++i)
    deep += "<g" + std::to_string(i % 7) + " d=\"" + std::to_string(i) + "\">";
  for (int i = 199; i >= 0; --i)
    deep += "</g" + std::to_string(i % 7) + ">";
  x += "  " + deep + nl + "</DOMDocument>" + nl;
  return x;
}

std::string utf16le_with_mark(std::string_view utf8) {
  std::string out = "\xFF\xFE";
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[pos]);
    char32_t c;
    std::size_t len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < len; ++i)
      c = c << 6 | (utf8[pos + i] & 0x3F);
    pos += len;
    const auto unit = [&](char32_t u) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    };
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

std::string utf16_declared(std::string xml) {
  const std::size_t at = xml.find("UTF-8");
  return xml.replace(at, 5, "UTF-16");
}

std::vector<fs::path> icon_files() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it("/usr/share/icons", ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(XmlOracle, TreesMatchPythonEtree) {
  if (!testing::tool_available("python3")) GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  std::vector<fs::path> files = {
      dir.write("lf.xml", xfl_like(12, false)),
      dir.write("crlf.xml", xfl_like(7, true)),
      dir.write("utf16.xml", utf16le_with_mark(utf16_declared(xfl_like(5, false)))),
  };
  const std::size_t generated = files.size();
  for (const fs::path& icon : icon_files())
    files.push_back(icon);

  std::vector<std::string> argv = {
      "python3", std::string(KESTROVA_XML_TEST_DATA) + "/xml_etree_dump.py", dir.path().string()};
  for (const fs::path& f : files)
    argv.push_back(f.string());
  const auto ran = testing::run_tool(argv);
  ASSERT_TRUE(ran);
  ASSERT_EQ(ran->status, 0);

  std::size_t compared = 0, refused = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string expected = testing::read_file(dir.file(std::to_string(i) + ".dump"));
    if (expected == "ERROR\n") {
      EXPECT_GE(i, generated) << "etree refused a generated document";
      ++refused;
      continue;
    }
    const auto parsed =
        xml_parse_document(testing::read_file(files[i]), XmlReadOptions::importer());
    ASSERT_TRUE(parsed) << files[i];
    EXPECT_EQ(EtreeDump().dump(parsed->root()), expected) << files[i];
    ++compared;
  }
  EXPECT_GE(compared, generated);
  std::printf("compared %zu documents with xml.etree; it refused %zu icons\n", compared, refused);
}

// Lenient mode puts one U+FFFD for each maximal ill-formed subsequence, as
// Python's "replace" error handler does.
TEST(XmlOracle, RepairMatchesPythonReplace) {
  if (!testing::tool_available("python3")) GTEST_SKIP() << "python3 is not installed";
  std::uint32_t seed = 7;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    // Mostly high bytes, so that sequences are cut in every way.
    char c = static_cast<char>(next() >> 16);
    if (c == '<' || c == '&') c = 'x';
    bytes += c;
  }
  TempDir dir;
  const auto path = dir.write("bytes.bin", bytes);
  const auto ran = testing::run_tool(
      {"python3", "-c",
       "import sys; sys.stdout.buffer.write(open(sys.argv[1],'rb').read()"
       ".decode('utf-8','replace').replace('\\r\\n','\\n').replace('\\r','\\n').encode())",
       path.string()});
  ASSERT_TRUE(ran);
  const auto parsed = xml_parse_document("<a>" + bytes + "</a>", XmlReadOptions::importer());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(std::string(xml_element_text(parsed->root()).view()), ran->out);
}

}  // namespace
}  // namespace kestrova
