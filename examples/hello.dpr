program Hello; { says hello }
begin
  WriteLn('Hello, {world}'); { greet }
end.
