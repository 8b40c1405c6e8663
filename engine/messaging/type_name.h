#pragma once
#include <string>
#include <typeinfo>

namespace engine {

// Readable name of a type for log messages ("Quorvane::LocalDB", not its mangled form).
std::string Demangle(const char* mangled);

template <class T>
std::string TypeName() {
  return Demangle(typeid(T).name());
}

}  // namespace engine
