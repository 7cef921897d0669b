Option Explicit
Dim total, i, s
total = 0
For i = 1 To 10 Step 2
  total = total + i * LXScript.Value
Next
s = UCase(Left("report", 3)) & Mid("abcdef", 2, 3) & CStr(total)
If Len(s) > 4 And Not IsEmpty(s) Then
  s = s & "!"
ElseIf s = "" Then
  s = "none"
Else
  s = Replace(s, "A", "b")
End If
Function Twice(x)
  Twice = x * 2
End Function
Sub Show(byval t)
  Dim n : n = 0
  Do While n < 3
    n = n + 1
    If n = 2 Then Exit Do
  Loop
End Sub
Select Case Twice(total)
  Case 0: s = "zero"
  Case 1, 2, 3: s = "small"
  Case Else: s = Text
End Select
Show s
On Error Resume Next
i = 1 / 0
