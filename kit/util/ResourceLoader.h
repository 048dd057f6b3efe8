#pragma once
// Object files: objects written to XML files and read back, from a packaged text resource or
// from a file below the persistent data folder (the engine's per-user writable folder). The XML
// form of each type is XmlSerializer<T> (lists of floats: "ArrayOfFloat" / "float").
//
// Reading does not catch: a missing resource or file (engine::ResourceError, std::system_error),
// text that is not XML or does not hold a T (XmlError) reach the caller, each naming the path.
// Writing never reports to the caller: it logs "File Saved: <path>" or "Exception : <error>" at
// info level. A file is written to a temporary file beside the target and renamed over it, so a
// crash or a full disk leaves either the old file or the new one, never a half-written one.
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "kit/util/XmlSerializer.h"
#include "kit/util/XmlText.h"

namespace com::tarnwick::plinth::util {

class ResourceLoader : public engine::Component {
public:
    // fromResources true: the packaged resource path/name (the extension is not used, resources
    // are named without it). false: the file persistent-data-folder/path/name+extension.
    // nullopt only when the joined name is empty.
    template <typename T>
    static std::optional<T> LoadResource(const std::string& path, const std::string& name, const std::string& extension,
                                         bool fromResources);

    // Writes obj to the file path/name+extension (path as given: relative to the working folder
    // unless absolute), creating the folder first. obj nullptr: nothing is written or logged.
    template <typename T>
    static void SaveResource(const T* obj, const std::string& path, const std::string& name,
                             const std::string& extension);

    // Path joining: an empty part is skipped, "/" goes between two parts unless the first ends
    // with one, and an absolute part replaces everything before it. ("", "Level") -> "Level".
    static std::string JoinPath(std::string_view first, std::string_view second);

private:
    template <typename T>
    static std::optional<T> DeSerializeObject(const std::string& fileName);
    template <typename T>
    static std::optional<T> DeSerializeObjectFromFile(const std::string& fileName);
    // folder nullopt: the target is fileName alone.
    template <typename T>
    static void SerializeObject(const T* serializableObject, const std::optional<std::string>& folder,
                                const std::string& fileName);

    template <typename T>
    static T Read(const std::string& text, const std::string& source);

    static std::string PersistentDataPath();
    static std::string ResourceText(const std::string& fileName);  // throws engine::ResourceError
    static std::string FileText(const std::string& fileName);      // throws std::system_error
    // Folder creation and the target path of SerializeObject; false (logged) when the folder
    // cannot be made.
    static bool PrepareTarget(const std::optional<std::string>& folder, const std::string& fileName,
                              std::string& target);
    // Saves doc to target through a temporary file and a rename, then logs "File Saved: ".
    static void WriteDocument(const pugi::xml_document& doc, const std::string& target);
    static void LogSaveFailure(const std::exception& e, const std::string& target);
};

template <typename T>
std::optional<T> ResourceLoader::LoadResource(const std::string& path, const std::string& name,
                                              const std::string& extension, bool fromResources) {
    if (fromResources) return DeSerializeObject<T>(JoinPath(path, name));
    return DeSerializeObjectFromFile<T>(JoinPath(JoinPath(PersistentDataPath(), path), name + extension));
}

template <typename T>
void ResourceLoader::SaveResource(const T* obj, const std::string& path, const std::string& name,
                                  const std::string& extension) {
    SerializeObject<T>(obj, path, name + extension);
}

template <typename T>
T ResourceLoader::Read(const std::string& text, const std::string& source) {
    pugi::xml_document doc;
    XmlText::Parse(doc, text, source);
    return XmlSerializer<T>::Read(doc.document_element(), source);
}

template <typename T>
std::optional<T> ResourceLoader::DeSerializeObject(const std::string& fileName) {
    if (fileName.empty()) return std::nullopt;
    return Read<T>(ResourceText(fileName), fileName);
}

template <typename T>
std::optional<T> ResourceLoader::DeSerializeObjectFromFile(const std::string& fileName) {
    if (fileName.empty()) return std::nullopt;
    return Read<T>(FileText(fileName), fileName);
}

template <typename T>
void ResourceLoader::SerializeObject(const T* serializableObject, const std::optional<std::string>& folder,
                                     const std::string& fileName) {
    if (!serializableObject) return;
    std::string target;
    if (!PrepareTarget(folder, fileName, target)) return;
    try {
        pugi::xml_document doc;
        pugi::xml_node decl = doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "utf-8";
        pugi::xml_node root = doc.append_child(XmlSerializer<T>::RootName().c_str());
        root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
        root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
        XmlSerializer<T>::Write(*serializableObject, root);
        WriteDocument(doc, target);
    } catch (const std::exception& e) {
        LogSaveFailure(e, target);
    }
}

}  // namespace com::tarnwick::plinth::util
