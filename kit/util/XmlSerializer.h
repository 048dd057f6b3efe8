#pragma once
// The XML form of objects written to and read from object files. A type T is serializable when
// XmlSerializer<T> is defined with:
//   static std::string RootName();
//   static T Read(pugi::xml_node root, const std::string& source);  // throws XmlError naming source
//   static void Write(const T& value, pugi::xml_node root);
// Lists of numbers, flags and strings are provided, in the long-standing .NET form: root
// "ArrayOf" + the capitalised element name ("ArrayOfFloat"), one element per entry ("float"),
// numbers as culture-independent text ("0", "150", "2.5", "INF", "NaN").
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "kit/util/XmlError.h"
#include "kit/util/XmlText.h"

namespace com::tarnwick::plinth::util {

template <typename T>
struct XmlSerializer;

// How one list entry is named and written; specialised for the supported entry types.
template <typename E>
struct XmlListEntry;

namespace xml_detail {
inline std::string_view TrimXmlSpace(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

template <typename F>
std::string FormatFloating(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);  // shortest text that reads back exactly
    return std::string(buf, res.ptr);
}

// Returns false when text is not a number of type F.
template <typename F>
bool ParseFloating(std::string_view text, F& out) {
    text = TrimXmlSpace(text);
    if (text == "NaN") return out = std::numeric_limits<F>::quiet_NaN(), true;
    if (text == "INF" || text == "+INF") return out = std::numeric_limits<F>::infinity(), true;
    if (text == "-INF") return out = -std::numeric_limits<F>::infinity(), true;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.' ||
                          text.front() == '-'))
        return false;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    return std::isfinite(out);  // "inf"/"nan" spellings are not the XML ones
}
}  // namespace xml_detail

template <>
struct XmlListEntry<float> {
    static const char* Name() { return "float"; }
    static std::string Format(float v) { return xml_detail::FormatFloating(v); }
    static bool Parse(std::string_view t, float& v) { return xml_detail::ParseFloating(t, v); }
};

template <>
struct XmlListEntry<double> {
    static const char* Name() { return "double"; }
    static std::string Format(double v) { return xml_detail::FormatFloating(v); }
    static bool Parse(std::string_view t, double& v) { return xml_detail::ParseFloating(t, v); }
};

template <>
struct XmlListEntry<int32_t> {
    static const char* Name() { return "int"; }
    static std::string Format(int32_t v) { return std::to_string(v); }
    static bool Parse(std::string_view t, int32_t& v) {
        t = xml_detail::TrimXmlSpace(t);
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        if (t.empty()) return false;
        const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
        return res.ec == std::errc() && res.ptr == t.data() + t.size();
    }
};

template <>
struct XmlListEntry<bool> {
    static const char* Name() { return "boolean"; }
    static std::string Format(bool v) { return v ? "true" : "false"; }
    static bool Parse(std::string_view t, bool& v) {
        t = xml_detail::TrimXmlSpace(t);
        if (t == "true" || t == "1") return v = true, true;
        if (t == "false" || t == "0") return v = false, true;
        return false;
    }
};

template <>
struct XmlListEntry<std::string> {
    static const char* Name() { return "string"; }
    static std::string Format(const std::string& v) { return v; }
    static bool Parse(std::string_view t, std::string& v) { return v = std::string(t), true; }
};

template <typename E>
struct XmlSerializer<std::vector<E>> {
    static std::string RootName() {
        std::string entry = XmlListEntry<E>::Name();
        entry[0] = static_cast<char>(entry[0] - 'a' + 'A');
        return "ArrayOf" + entry;
    }

    static std::vector<E> Read(pugi::xml_node root, const std::string& source) {
        if (RootName() != root.name())
            throw XmlError("'" + source + "' holds <" + root.name() + ">, not <" + RootName() + ">");
        std::vector<E> out;
        for (pugi::xml_node child : root.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                throw XmlError("'" + source + "': text directly inside <" + RootName() + ">");
            if (child.type() != pugi::node_element) continue;  // comments, processing instructions
            if (std::string_view(child.name()) != XmlListEntry<E>::Name())
                throw XmlError("'" + source + "': unexpected element <" + child.name() + "> in <" + RootName() +
                               ">, entry " + std::to_string(out.size()));
            const std::string text = XmlText::InnerText(child);
            E value{};
            if (!XmlListEntry<E>::Parse(text, value))
                throw XmlError("'" + source + "': entry " + std::to_string(out.size()) + " '" + text.substr(0, 40) +
                               "' is not a " + XmlListEntry<E>::Name());
            out.push_back(std::move(value));
        }
        return out;
    }

    static void Write(const std::vector<E>& value, pugi::xml_node root) {
        for (const E& e : value) root.append_child(XmlListEntry<E>::Name()).text().set(XmlListEntry<E>::Format(e).c_str());
    }
};

}  // namespace com::tarnwick::plinth::util
