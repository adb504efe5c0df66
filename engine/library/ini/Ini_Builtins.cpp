// The ini built-ins over the cores of IniFile.cpp.
//
// LX_PENDING: the script value type is not built yet. Once it is, this file
// registers the built-ins with their argument counts and wraps the cores:
//   ini_open (name)                    -> Ini_Open
//   ini_open_from_string (text)        -> Ini_OpenFromString (absent text = "")
//   ini_close ()                       -> Ini_Close, string result
//   ini_read_string (section, key, default) -> Ini_ReadString; a missing key
//                                         gives the default's text form
//   ini_read_real (section, key, default)   -> Ini_ReadReal
//   ini_write_string (section, key, text)   -> Ini_WriteString
//   ini_write_real (section, key, number)   -> Ini_WriteReal
//   ini_key_exists (section, key)      -> Ini_KeyExists, 1 or 0
//   ini_section_exists (section)       -> Ini_SectionExists, 1 or 0
//   ini_key_delete (section, key)      -> Ini_KeyDelete, no result
//   ini_section_delete (section)       -> Ini_SectionDelete, no result
// With no ini open the read, write and exists built-ins leave their result
// undefined (check Ini_Current() first); ini_read_real gives the default.
