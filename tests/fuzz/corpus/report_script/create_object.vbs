Set o = CreateObject("Scripting.FileSystemObject")
